#pragma once
// Typed values on top of the reader and writer: scalars, optionals and records.
//
// A record is described once, by a routine that visits its fields in declaration order
// (the order of the JSON keys and of the array form):
//
//   constexpr auto kAlgoFields = [](auto& self, auto&& visit) {
//     visit("experimental_neural_enabled", self.experimental_neural_enabled);
//     visit("poll_interval_ms", self.poll_interval_ms);
//   };
//   Status json_read(json::Reader& r, AlgoConfig& c) {
//     return json::read_fields(r, "struct AlgoConfig", c, kAlgoFields);
//   }
//   void json_write(json::Writer& w, const AlgoConfig& c) { json::write_fields(w, c, kAlgoFields);
//   }
//
// A field of type std::optional<T> may be absent (it then reads as none) and may be
// null. Nested records, enumerations and other types hook in with free functions found
// by argument-dependent lookup,
//   Status json_read(json::Reader&, T&);   void json_write(json::Writer&, const T&);
// or with the static/member pair  static Result<T> T::from_json(json::Reader&);
//                                 void T::to_json(json::Writer&) const;

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/json_reader.h"
#include "json/json_writer.h"

namespace corvane::json {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
Status read_value(Reader& reader, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    return reader.read_bool(out);
  } else if constexpr (std::is_integral_v<T>) {
    return reader.read_integer(out);
  } else if constexpr (std::is_same_v<T, float>) {
    return reader.read_float(out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return reader.read_string(out);
  } else if constexpr (IsOptional<T>::value) {
    if (reader.read_null()) {
      out.reset();
      return ok_status();
    }
    typename T::value_type value{};
    if (auto status = read_value(reader, value); !status) return status;
    out = std::move(value);
    return ok_status();
  } else if constexpr (requires {
                         { T::from_json(reader) } -> std::same_as<Result<T>>;
                       }) {
    auto value = T::from_json(reader);
    if (!value) return Error{value.error()};
    out = std::move(*value);
    return ok_status();
  } else {
    return json_read(reader, out);
  }
}

template <class T>
void write_value(Writer& writer, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    writer.write_bool(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    writer.write_int(value);
  } else if constexpr (std::is_integral_v<T>) {
    writer.write_uint(value);
  } else if constexpr (std::is_same_v<T, float>) {
    writer.write_float(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    writer.write_string(value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      write_value(writer, *value);
    } else {
      writer.write_null();
    }
  } else if constexpr (requires { value.to_json(writer); }) {
    value.to_json(writer);
  } else {
    json_write(writer, value);
  }
}

// One "key": value member of the object being written.
template <class T>
void write_field(Writer& writer, std::string_view name, const T& value) {
  writer.key(name);
  write_value(writer, value);
}

// A field that reads into `target` by its type; std::optional fields are optional.
template <class T>
Field field(std::string_view name, T& target) {
  Field out{name, [&target](Reader& reader) { return read_value(reader, target); }};
  if constexpr (IsOptional<T>::value) {
    out.optional = true;
    out.on_absent = [&target] { target.reset(); };
  }
  return out;
}

// Reads a record described by `describe(self, visit)` into `out`.
template <class T, class Describe>
Status read_fields(Reader& reader, std::string_view noun, T& out, Describe&& describe) {
  std::vector<Field> fields;
  describe(out, [&fields](std::string_view name, auto& target) {
    fields.push_back(field(name, target));
  });
  return reader.read_record(noun, fields);
}

// Writes a record described by `describe(self, visit)` as an object.
template <class T, class Describe>
void write_fields(Writer& writer, const T& value, Describe&& describe) {
  writer.begin_object();
  describe(value, [&writer](std::string_view name, const auto& member) {
    write_field(writer, name, member);
  });
  writer.end_object();
}

// An enumeration of unit variants whose values are 0, 1, 2, ... in the order of `names`.
template <class E, std::size_t N>
Status read_enum_as(Reader& reader, E& out, const std::array<std::string_view, N>& names) {
  std::size_t index = 0;
  if (auto status = reader.read_enum(names, index); !status) return status;
  out = static_cast<E>(index);
  return ok_status();
}

// A whole text holding one value of T and nothing after it but whitespace.
template <class T>
Result<T> parse_document(std::string_view text) {
  Reader reader(text);
  T value{};
  if (auto status = read_value(reader, value); !status) return Error{status.error()};
  if (auto status = reader.finish(); !status) return Error{status.error()};
  return value;
}

// The pretty-printed text of one value.
template <class T>
Result<std::string> write_document(const T& value) {
  Writer writer;
  write_value(writer, value);
  return std::move(writer).finish();
}

}  // namespace corvane::json
