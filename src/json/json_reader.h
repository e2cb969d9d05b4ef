#pragma once
// A strict, streaming JSON reader for the program's own files (config.json, the theme
// text, the state files). Stricter than a general parser on purpose:
//  - a record (read_record) rejects a key given twice, requires every key that is not
//    optional, skips keys it does not know (whose values must still be valid JSON), and
//    takes an array of exactly its fields in order as well as an object;
//  - integers reject fractions, exponents and values outside their type;
//  - the input must be valid UTF-8 with no byte-order mark, \u escapes must pair their
//    surrogates, and nesting deeper than kMaxDepth is an error, never a deep recursion.
// Every error text ends with " at line L column C" (both counted from 1, columns in
// characters) naming where the offending value or token starts.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace corvane::json {

class Reader;

// One field of a record: its key and the routine that reads its value (exactly one JSON
// value). An optional field may be missing from the object form; on_absent then runs
// (typically to set the field to none).
struct Field {
  std::string_view name;
  std::function<Status(Reader&)> read;
  bool optional = false;
  std::function<void()> on_absent = nullptr;
  // A field added after files held the record as an array without it: such an array
  // may end before this field (and every later one, which must say the same); the
  // missing fields then read as absent.
  bool added_later = false;
};

// Called with the index of the variant named and whether a payload value follows
// ({"Name": payload}, which the routine must read) or not (the bare string "Name").
using VariantReader = std::function<Status(Reader&, std::size_t index, bool has_payload)>;

struct Position {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

class Reader {
 public:
  static constexpr int kMaxDepth = 128;

  explicit Reader(std::string_view text) : text_(text) {}

  // Scalars. Each reads one whole value; a value of another kind is
  // "invalid type: <found>, expected <noun>".
  Status read_bool(bool& out);
  Status read_string(std::string& out);
  // Any JSON number; one beyond the float range becomes the largest float of its sign.
  Status read_float(float& out);
  template <std::integral Int>
  requires(!std::same_as<Int, bool>) Status read_integer(Int& out);
  // Consumes a null when one comes next and says so; otherwise consumes nothing.
  bool read_null();
  // Reads and discards one value of any kind.
  Status skip_value();
  // Reads one value of any kind and gives its text, from its first character to its last,
  // for a reader of its own (one that may fail without ending this one).
  Status read_raw_value(std::string_view& out);

  // Records. `noun` names the type in messages ("struct AppConfig"). A record is an
  // object or an array of all its fields in order; a tuple only the array.
  Status read_record(std::string_view noun, std::span<const Field> fields);
  Status read_tuple(std::string_view noun, std::span<const Field> fields);

  // Enumerations: "Name" or an object of one key {"Name": value}. read_enum takes unit
  // variants only (the value must be null); read_variant hands each form to its routine.
  Status read_enum(std::span<const std::string_view> names, std::size_t& index);
  Status read_variant(std::span<const std::string_view> names, const VariantReader& on_variant);

  // After the root value: only whitespace may remain ("trailing characters").
  Status finish();

  // An error positioned at the start of the value most recently begun.
  Error error_at_value(std::string_view message) const;
  // "invalid type: <what the next value is>, expected <noun>", at that value. Reads into
  // the value to describe it, so the parse cannot go on afterwards.
  Error invalid_type(std::string_view expected_noun);

  Position position_of(std::size_t offset) const;

 private:
  struct Number {
    std::string_view text;
    bool integral = true;
    bool negative = false;
  };

  void skip_whitespace();
  // The next byte after whitespace, or -1 at the end.
  int peek();
  Error error_at(std::size_t offset, std::string_view message) const;
  Status enter(std::size_t offset);
  void leave() { --depth_; }

  Result<std::string> parse_string();
  Status parse_number(Number& out);
  Status parse_literal(std::string_view word);
  Result<std::string> describe_next_value();
  Status read_integer_core(std::int64_t min, std::uint64_t max, std::string_view noun,
                           std::int64_t& signed_out, std::uint64_t& unsigned_out, bool& negative);
  Status record_object(std::span<const Field> fields);
  Status record_array(std::string_view noun, std::span<const Field> fields);
  Status expect_separator(char close, std::string_view what);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t value_start_ = 0;
  int depth_ = 0;
};

// "u8", "i32", "u64", ...: the integer types' names in messages.
template <std::integral Int>
constexpr std::string_view integer_noun() {
  constexpr bool s = std::numeric_limits<Int>::is_signed;
  switch (sizeof(Int)) {
    case 1: return s ? "i8" : "u8";
    case 2: return s ? "i16" : "u16";
    case 4: return s ? "i32" : "u32";
    default: return s ? "i64" : "u64";
  }
}

template <std::integral Int>
requires(!std::same_as<Int, bool>) Status Reader::read_integer(Int& out) {
  std::int64_t signed_value = 0;
  std::uint64_t unsigned_value = 0;
  bool negative = false;
  Status status = read_integer_core(static_cast<std::int64_t>(std::numeric_limits<Int>::min()),
                                    static_cast<std::uint64_t>(std::numeric_limits<Int>::max()),
                                    integer_noun<Int>(), signed_value, unsigned_value, negative);
  if (!status) return status;
  out = negative ? static_cast<Int>(signed_value) : static_cast<Int>(unsigned_value);
  return ok_status();
}

}  // namespace corvane::json
