/*
 * Turns a sequence of begin, key, write and end calls into indented JSON text in out_. counts_
 * holds one member count per open object or array; begin_value and key use it to decide whether a
 * comma comes first and how deep to indent, while after_key_ keeps a key's value on the key's
 * line. append_string keeps the first invalid-UTF-8 error for finish, which also refuses a level
 * left open or a key without its value.
 */
#include "json/json_writer.h"

#include <charconv>
#include <cmath>

#include "core/wide_string.h"

namespace corvane::json {

std::string format_float(float value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // A whole number such as 45 comes back as "45" and becomes "45.0"; "1e+20" already holds an 'e'
  // and stays as it is.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

void Writer::newline_and_indent() {
  out_.push_back('\n');
  // Two spaces per open level: a member inside a nested object, two levels deep, gets four spaces.
  out_.append(counts_.size() * 2, ' ');
}

void Writer::begin_value() {
  // The key already wrote the comma, newline and ": ", so the value follows it directly.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (counts_.empty()) return;  // the root
  // The post-increment means the first item sees 0 and gets no comma; every later item sees a
  // positive count and gets one.
  if (counts_.back()++ > 0) out_.push_back(',');
  newline_and_indent();
}

void Writer::key(std::string_view name) {
  if (!counts_.empty() && counts_.back()++ > 0) out_.push_back(',');
  newline_and_indent();
  append_string(name);
  out_.append(": ");
  after_key_ = true;
}

void Writer::begin_object() {
  begin_value();
  out_.push_back('{');
  counts_.push_back(0);
}

void Writer::begin_array() {
  begin_value();
  out_.push_back('[');
  counts_.push_back(0);
}

void Writer::end_object() {
  const bool had_members = !counts_.empty() && counts_.back() > 0;
  if (!counts_.empty()) counts_.pop_back();
  // The level is popped first, so the closing brace lands at the parent's indentation; an empty
  // object closes on its own line as "{}".
  if (had_members) newline_and_indent();
  out_.push_back('}');
}

void Writer::end_array() {
  const bool had_elements = !counts_.empty() && counts_.back() > 0;
  if (!counts_.empty()) counts_.pop_back();
  if (had_elements) newline_and_indent();
  out_.push_back(']');
}

void Writer::write_bool(bool value) {
  begin_value();
  out_.append(value ? "true" : "false");
}

void Writer::write_int(std::int64_t value) {
  begin_value();
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, end);
}

void Writer::write_uint(std::uint64_t value) {
  begin_value();
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, end);
}

void Writer::write_float(float value) {
  begin_value();
  out_.append(format_float(value));
}

void Writer::write_null() {
  begin_value();
  out_.append("null");
}

void Writer::write_string(std::string_view value) {
  begin_value();
  append_string(value);
}

void Writer::append_string(std::string_view value) {
  // The string is still written; finish reports the error.
  if (!is_valid_utf8(value) && error_.empty()) error_ = "string is not valid UTF-8";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(value.size() + 2);
  escaped.push_back('"');
  for (const char ch : value) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': escaped.append("\\\""); break;
      case '\\': escaped.append("\\\\"); break;
      case '\b': escaped.append("\\b"); break;
      case '\f': escaped.append("\\f"); break;
      case '\n': escaped.append("\\n"); break;
      case '\r': escaped.append("\\r"); break;
      case '\t': escaped.append("\\t"); break;
      default:
        if (c < 0x20) {
          escaped.append("\\u00");
          escaped.push_back(kHex[c >> 4]);
          escaped.push_back(kHex[c & 0xF]);
        } else {
          escaped.push_back(ch);
        }
    }
  }
  escaped.push_back('"');
  out_.append(escaped);
}

Result<std::string> Writer::finish() && {
  if (!error_.empty()) return make_error(error_);
  if (!counts_.empty() || after_key_) return make_error("unfinished JSON value");
  return std::move(out_);
}

}  // namespace corvane::json
