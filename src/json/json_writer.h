#pragma once
// The JSON writer of the program's files, byte for byte in one layout: two spaces of
// indentation per level, every member and element on a line of its own, ": " after a
// key, a comma at the end of every line but the last of its object or array, closing
// braces and brackets at their parent's indentation, no newline after the root. An
// empty object or array is written "{}" / "[]".
//
// Numbers: integers in decimal; a 32-bit float in the shortest form that reads back as
// the same float, whole numbers with ".0"; a float that is not finite as null. Strings
// are escaped as JSON requires; a string that is not valid UTF-8 makes finish() fail
// rather than write a file no reader would accept.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace corvane::json {

class Writer {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The key of the next member of the current object.
  void key(std::string_view name);

  void write_bool(bool value);
  void write_int(std::int64_t value);
  void write_uint(std::uint64_t value);
  void write_float(float value);
  void write_string(std::string_view value);
  void write_null();

  // The text written, or the first error.
  Result<std::string> finish() &&;

 private:
  void begin_value();
  void newline_and_indent();
  void append_string(std::string_view value);

  std::string out_;
  std::vector<std::size_t> counts_;  // members or elements written, per open level
  bool after_key_ = false;
  std::string error_;
};

// The float's text as the writer puts it ("45.0", "0.11", "1e+20"); "null" when not finite.
std::string format_float(float value);

}  // namespace corvane::json
