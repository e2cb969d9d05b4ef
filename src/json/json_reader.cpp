/*
 * Implements a pull-style JSON reader over a text view. Callers ask for the next value as a given
 * shape (bool, string, float, integer, record, tuple, variant, enum or raw text). The reader
 * checks the text at pos_ and either advances past the value or returns an error naming the line
 * and column. peek skips whitespace before each token, value_start_ remembers where the current
 * value began for type errors, and enter and leave count nesting depth around lists and objects.
 * Record fields are Field descriptions whose read callbacks call back into the reader, so nested
 * values recurse through it; finish is called last to refuse trailing characters.
 */
#include "json/json_reader.h"

#include <charconv>
#include <set>
#include <vector>

#include "core/hex_digit.h"
#include "core/text_format.h"
#include "core/utf8.h"
#include "core/wide_string.h"

namespace corvane::json {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Whether a number literal that overflowed the float range is large (its magnitude is
// at least 1) rather than tiny.
bool literal_is_large(std::string_view literal) {
  // Finds the decimal position of the first nonzero digit and adds the exponent. That position is
  // the count of digits before the point after any leading zeros, or minus the zeros after the
  // point before the first nonzero digit. E.g. "12e40" gives 2+40 = 42, large; "0.001e-50" gives
  // -50-2 = -52, tiny; "1e-1" gives 1-1 = 0, tiny, since 0.1 is below 1.
  std::size_t i = literal[0] == '-' ? 1 : 0;
  long long digits_before_point = 0;
  long long leading_zeros_after_point = 0;
  bool seen_nonzero = false;
  for (; i < literal.size() && is_digit(literal[i]); ++i) {
    if (literal[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++digits_before_point;
  }
  if (i < literal.size() && literal[i] == '.') {
    for (++i; i < literal.size() && is_digit(literal[i]); ++i) {
      if (literal[i] != '0') seen_nonzero = true;
      if (!seen_nonzero) ++leading_zeros_after_point;
    }
  }
  long long exponent = 0;
  if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
    ++i;
    bool negative = false;
    if (literal[i] == '+' || literal[i] == '-') negative = literal[i++] == '-';
    for (; i < literal.size(); ++i) {
      // Digits stop accumulating past a billion so that a huge exponent cannot overflow; by then
      // only its sign matters for the result.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (literal[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  const long long magnitude = digits_before_point > 0 ? digits_before_point + exponent
                                                      : exponent - leading_zeros_after_point;
  return magnitude > 0;
}

// A string as shown inside a message: at most 40 characters.
std::string shortened(std::string_view text) {
  // Only bytes that start a UTF-8 character are counted (continuation bytes look like 10xxxxxx),
  // so the cut never splits a character. Reaching the 41st character cuts before it and appends
  // "...".
  constexpr std::size_t kMax = 40;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == kMax) {
      return std::string(text.substr(0, i)) + "...";
    }
  }
  return std::string(text);
}

// Linear search by exact text; names.size() means not found.
std::size_t find_name(std::span<const std::string_view> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return names.size();
}

// The tail of an unknown-variant message: one name alone, two joined with "or", more as a comma
// list, each in backticks.
std::string expected_variants(std::span<const std::string_view> names) {
  if (names.empty()) return "there are no variants";
  if (names.size() == 1) return format("expected `{}`", names[0]);
  if (names.size() == 2) return format("expected `{}` or `{}`", names[0], names[1]);
  std::string out = "expected one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += format("`{}`", names[i]);
  }
  return out;
}

}  // namespace

// Walks from the start on every call, so its cost grows with offset, which is fine because it runs
// only for errors. The column restarts at 1 after each newline and counts characters, not bytes,
// by skipping continuation bytes.
Position Reader::position_of(std::size_t offset) const {
  Position position;
  for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text_[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++position.column;
    }
  }
  return position;
}

Error Reader::error_at(std::size_t offset, std::string_view message) const {
  const Position p = position_of(offset);
  return make_error(format("{} at line {} column {}", message, p.line, p.column));
}

Error Reader::error_at_value(std::string_view message) const {
  return error_at(value_start_, message);
}

void Reader::skip_whitespace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++pos_;
  }
}

// -1 signals the end of input; bytes are returned as 0..255, so a non-ASCII byte never collides
// with -1.
int Reader::peek() {
  skip_whitespace();
  if (pos_ >= text_.size()) return -1;
  return static_cast<unsigned char>(text_[pos_]);
}

// offset is where the container opens, so the depth error points at its bracket; each successful
// enter is matched by leave when that container closes.
Status Reader::enter(std::size_t offset) {
  if (depth_ >= kMaxDepth) return error_at(offset, "recursion limit exceeded");
  ++depth_;
  return ok_status();
}

// Called with pos_ on the opening quote; returns the decoded content and leaves pos_ just past the
// closing quote.
Result<std::string> Reader::parse_string() {
  ++pos_;  // the opening quotation mark
  std::string out;
  for (;;) {
    if (pos_ >= text_.size()) return error_at(pos_, "EOF while parsing a string");
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return out;
    }
    if (c < 0x20) {
      return error_at(pos_, "control character (\\u0000-\\u001F) found while parsing a string");
    }
    // A non-ASCII byte must begin a whole valid UTF-8 sequence, which is copied unchanged; a
    // length of 0 from decode_utf8 marks invalid UTF-8.
    if (c >= 0x80) {
      const std::size_t length = decode_utf8(text_, pos_).length;
      if (length == 0) return error_at(pos_, "invalid UTF-8 in string");
      out.append(text_.substr(pos_, length));
      pos_ += length;
      continue;
    }
    if (c != '\\') {
      out.push_back(static_cast<char>(c));
      ++pos_;
      continue;
    }
    const std::size_t escape_start = pos_;
    ++pos_;
    if (pos_ >= text_.size()) return error_at(pos_, "EOF while parsing a string");
    const char kind = text_[pos_++];
    switch (kind) {
      case '"': out.push_back('"'); continue;
      case '\\': out.push_back('\\'); continue;
      case '/': out.push_back('/'); continue;
      case 'b': out.push_back('\b'); continue;
      case 'f': out.push_back('\f'); continue;
      case 'n': out.push_back('\n'); continue;
      case 'r': out.push_back('\r'); continue;
      case 't': out.push_back('\t'); continue;
      case 'u': break;
      default: return error_at(escape_start, "invalid escape");
    }
    // Reads exactly four hex digits at pos_ and advances only on success; fewer than four
    // remaining characters fail.
    const auto hex4 = [&](std::uint32_t& unit) -> bool {
      if (text_.size() - pos_ < 4) return false;
      unit = 0;
      for (int i = 0; i < 4; ++i) {
        const int digit = hex_digit_value(text_[pos_ + i]);
        if (digit < 0) return false;
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
      }
      pos_ += 4;
      return true;
    };
    std::uint32_t unit = 0;
    if (!hex4(unit)) return error_at(escape_start, "invalid \\u escape");
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return error_at(escape_start, "lone trailing surrogate in hex escape");
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      std::uint32_t low = 0;
      if (text_.substr(pos_, 2) != "\\u") {
        return error_at(escape_start, "lone leading surrogate in hex escape");
      }
      pos_ += 2;
      if (!hex4(low)) return error_at(pos_ - 2, "invalid \\u escape");
      if (low < 0xDC00 || low > 0xDFFF) {
        return error_at(escape_start, "lone leading surrogate in hex escape");
      }
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, static_cast<char32_t>(unit));
  }
}

// Checks the JSON number grammar without converting it. Leading zeros fail ("01"), and digits are
// required after '.' and after 'e'. out.text keeps the literal; negative records the sign, and
// integral stays true only with neither a fraction nor an exponent.
Status Reader::parse_number(Number& out) {
  const std::size_t start = pos_;
  const auto at = [&](std::size_t i) { return i < text_.size() ? text_[i] : '\0'; };
  out = Number{};
  if (at(pos_) == '-') {
    out.negative = true;
    ++pos_;
  }
  if (!is_digit(at(pos_))) return error_at(start, "invalid number");
  if (at(pos_) == '0') {
    ++pos_;
    if (is_digit(at(pos_))) return error_at(start, "invalid number");
  } else {
    while (is_digit(at(pos_))) ++pos_;
  }
  if (at(pos_) == '.') {
    out.integral = false;
    ++pos_;
    if (!is_digit(at(pos_))) return error_at(start, "invalid number");
    while (is_digit(at(pos_))) ++pos_;
  }
  if (at(pos_) == 'e' || at(pos_) == 'E') {
    out.integral = false;
    ++pos_;
    if (at(pos_) == '+' || at(pos_) == '-') ++pos_;
    if (!is_digit(at(pos_))) return error_at(start, "invalid number");
    while (is_digit(at(pos_))) ++pos_;
  }
  // A view into text_, valid only as long as the reader's text is.
  out.text = text_.substr(start, pos_ - start);
  return ok_status();
}

Status Reader::parse_literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) return error_at(pos_, "invalid literal");
  pos_ += word.size();
  return ok_status();
}

// Consumes the next value and names it for a type error; for '[' and '{' it only names the
// container without consuming it.
Result<std::string> Reader::describe_next_value() {
  const int c = peek();
  value_start_ = pos_;
  switch (c) {
    case -1: return error_at(pos_, "EOF while parsing a value");
    case '"': {
      auto text = parse_string();
      if (!text) return Error{text.error()};
      return format("string \"{}\"", shortened(*text));
    }
    case 't':
    case 'f': {
      const std::string_view word = c == 't' ? "true" : "false";
      if (auto s = parse_literal(word); !s) return Error{s.error()};
      return format("boolean `{}`", word);
    }
    case 'n':
      if (auto s = parse_literal("null"); !s) return Error{s.error()};
      return std::string("null");
    case '[': return std::string("sequence");
    case '{': return std::string("map");
    default: break;
  }
  if (c == '-' || is_digit(c)) {
    Number number;
    if (auto s = parse_number(number); !s) return Error{s.error()};
    return format("{} `{}`", number.integral ? "integer" : "floating point",
                  shortened(number.text));
  }
  return error_at(pos_, "expected value");
}

Error Reader::invalid_type(std::string_view expected_noun) {
  // The comma operator skips whitespace first, so start points at the value itself; a syntax error
  // inside that value is returned instead of the type error.
  const std::size_t start = (skip_whitespace(), pos_);
  auto found = describe_next_value();
  if (!found) return Error{found.error()};
  return error_at(start, format("invalid type: {}, expected {}", *found, expected_noun));
}

Status Reader::read_bool(bool& out) {
  const int c = peek();
  value_start_ = pos_;
  if (c == 't' || c == 'f') {
    if (auto s = parse_literal(c == 't' ? "true" : "false"); !s) return s;
    out = c == 't';
    return ok_status();
  }
  return invalid_type("a boolean");
}

Status Reader::read_string(std::string& out) {
  if (peek() != '"') return invalid_type("a string");
  value_start_ = pos_;
  auto text = parse_string();
  if (!text) return Error{text.error()};
  out = std::move(*text);
  return ok_status();
}

bool Reader::read_null() {
  if (peek() != 'n' || text_.substr(pos_, 4) != "null") return false;
  value_start_ = pos_;
  pos_ += 4;
  return true;
}

// Converts only after the JSON grammar check; a non-number gives a type error naming f32.
Status Reader::read_float(float& out) {
  const int c = peek();
  value_start_ = pos_;
  if (c != '-' && !is_digit(c)) return invalid_type("f32");
  Number number;
  if (auto s = parse_number(number); !s) return s;
  float value = 0.0f;
  const char* first = number.text.data();
  const char* last = first + number.text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // E.g. 1e39 overflows a float and becomes the float maximum, and 1e-50 becomes 0; both keep the
  // literal's sign.
  if (ec == std::errc::result_out_of_range) {
    // The JSON number itself is finite: keep it finite, as near as a float gets.
    value = literal_is_large(number.text) ? std::numeric_limits<float>::max() : 0.0f;
    if (number.negative) value = -value;
  } else if (ec != std::errc() || end != last) {
    return error_at(value_start_, "invalid number");
  }
  out = value;
  return ok_status();
}

// min and max bound the target type. Negative literals are parsed into signed_out and others into
// unsigned_out, and negative tells the caller which one holds the value. A literal with a fraction
// or an exponent, such as 1.0 or 1e2, is refused as floating point even when its value is whole.
Status Reader::read_integer_core(std::int64_t min, std::uint64_t max, std::string_view noun,
                                 std::int64_t& signed_out, std::uint64_t& unsigned_out,
                                 bool& negative) {
  const int c = peek();
  value_start_ = pos_;
  if (c != '-' && !is_digit(c)) return invalid_type(noun);
  Number number;
  if (auto s = parse_number(number); !s) return s;
  if (!number.integral) {
    return error_at(value_start_, format("invalid type: floating point `{}`, expected {}",
                                         shortened(number.text), noun));
  }
  const auto out_of_range = [&] {
    return error_at(value_start_, format("invalid value: integer `{}`, expected {}",
                                         shortened(number.text), noun));
  };
  const char* first = number.text.data();
  const char* last = first + number.text.size();
  negative = number.negative;
  if (negative) {
    const auto [end, ec] = std::from_chars(first, last, signed_out);
    if (ec != std::errc() || end != last || signed_out < min) {
      // "-0" is zero, in range for every type.
      if (ec == std::errc() && signed_out == 0) {
        negative = false;
        unsigned_out = 0;
        return ok_status();
      }
      return out_of_range();
    }
    return ok_status();
  }
  const auto [end, ec] = std::from_chars(first, last, unsigned_out);
  // A literal too long for uint64 fails from_chars and is reported as out of range, like one above
  // max.
  if (ec != std::errc() || end != last || unsigned_out > max) return out_of_range();
  return ok_status();
}

// Checks the value's full syntax, including string escapes and nesting depth, and discards it;
// pos_ ends just past the value.
Status Reader::skip_value() {
  const int c = peek();
  value_start_ = pos_;
  if (c == '[' || c == '{') {
    const char close = c == '[' ? ']' : '}';
    const std::string_view what = c == '[' ? "a list" : "an object";
    if (auto s = enter(pos_); !s) return s;
    ++pos_;
    if (peek() == close) {
      ++pos_;
      leave();
      return ok_status();
    }
    for (;;) {
      if (close == '}') {
        const int k = peek();
        if (k == -1) return error_at(pos_, format("EOF while parsing {}", what));
        if (k != '"') return error_at(pos_, "key must be a string");
        if (auto key = parse_string(); !key) return Error{key.error()};
        const int colon = peek();
        if (colon == -1) return error_at(pos_, format("EOF while parsing {}", what));
        if (colon != ':') return error_at(pos_, "expected `:`");
        ++pos_;
      }
      if (auto s = skip_value(); !s) return s;
      const int next = peek();
      if (next == close) {
        ++pos_;
        leave();
        return ok_status();
      }
      if (auto s = expect_separator(close, what); !s) return s;
    }
  }
  if (c == '"') {
    auto text = parse_string();
    if (!text) return Error{text.error()};
    return ok_status();
  }
  if (c == 't') return parse_literal("true");
  if (c == 'f') return parse_literal("false");
  if (c == 'n') return parse_literal("null");
  if (c == '-' || is_digit(c)) {
    Number number;
    return parse_number(number);
  }
  if (c == -1) return error_at(pos_, "EOF while parsing a value");
  return error_at(pos_, "expected value");
}

// At the byte after an element of a list or object that did not end it: it must be a
// comma followed by another element.
Status Reader::expect_separator(char close, std::string_view what) {
  const int c = peek();
  if (c == -1) return error_at(pos_, format("EOF while parsing {}", what));
  if (c != ',') return error_at(pos_, format("expected `,` or `{}`", close));
  ++pos_;
  // A comma followed directly by the closing bracket is refused, so [1,] and {"a":1,} are errors.
  if (peek() == close) return error_at(pos_, "trailing comma");
  return ok_status();
}

// An object matches fields by name, an array by position; anything else is a type error naming
// noun.
Status Reader::read_record(std::string_view noun, std::span<const Field> fields) {
  const int c = peek();
  value_start_ = pos_;
  if (c == '{') return record_object(fields);
  if (c == '[') return record_array(noun, fields);
  return invalid_type(noun);
}

Status Reader::read_tuple(std::string_view noun, std::span<const Field> fields) {
  const int c = peek();
  value_start_ = pos_;
  if (c == '[') return record_array(noun, fields);
  return invalid_type(noun);
}

// A view into the original text spanning exactly the value, without the whitespace around it.
Status Reader::read_raw_value(std::string_view& out) {
  skip_whitespace();
  const std::size_t start = pos_;
  if (auto s = skip_value(); !s) return s;
  out = text_.substr(start, pos_ - start);
  return ok_status();
}

// seen marks the fields already read, so a repeated known key is a duplicate; unknown keys are
// skipped, but unknown_seen still catches a repeat among them.
Status Reader::record_object(std::span<const Field> fields) {
  if (auto s = enter(pos_); !s) return s;
  ++pos_;
  std::vector<bool> seen(fields.size(), false);
  std::set<std::string, std::less<>> unknown_seen;
  std::size_t close_at = 0;
  if (peek() == '}') {
    close_at = pos_++;
  } else {
    for (;;) {
      const int k = peek();
      if (k == -1) return error_at(pos_, "EOF while parsing an object");
      if (k != '"') return error_at(pos_, "key must be a string");
      const std::size_t key_at = pos_;
      auto key = parse_string();
      if (!key) return Error{key.error()};
      const int colon = peek();
      if (colon == -1) return error_at(pos_, "EOF while parsing an object");
      if (colon != ':') return error_at(pos_, "expected `:`");
      ++pos_;
      std::size_t index = 0;
      while (index < fields.size() && fields[index].name != *key) ++index;
      const auto duplicate = [&] {
        return error_at(key_at, format("duplicate field `{}`", shortened(*key)));
      };
      if (index < fields.size()) {
        if (seen[index]) return duplicate();
        seen[index] = true;
        // The field's read callback consumes exactly the value after the colon; the loop then
        // expects a comma or the closing brace.
        if (auto s = fields[index].read(*this); !s) return s;
      } else {
        if (!unknown_seen.insert(*key).second) return duplicate();
        if (auto s = skip_value(); !s) return s;
      }
      if (peek() == '}') {
        close_at = pos_++;
        break;
      }
      if (auto s = expect_separator('}', "an object"); !s) return s;
    }
  }
  leave();
  // After the closing brace, a missing required field is reported at that brace, and a missing
  // optional field runs its on_absent if one is set.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (seen[i]) continue;
    if (!fields[i].optional)
      return error_at(close_at, format("missing field `{}`", fields[i].name));
    if (fields[i].on_absent) fields[i].on_absent();
  }
  return ok_status();
}

Status Reader::record_array(std::string_view noun, std::span<const Field> fields) {
  if (auto s = enter(pos_); !s) return s;
  ++pos_;
  const std::size_t expected = fields.size();
  std::size_t original = expected;  // the length before any field was added later
  while (original > 0 && fields[original - 1].added_later) --original;
  const auto wrong_length = [&](std::size_t at, std::size_t count) {
    return error_at(at, format("invalid length {}, expected {} with {} element{}", count, noun,
                               original, original == 1 ? "" : "s"));
  };
  // Trailing fields marked added_later may be absent. E.g. with fields a, b and c where only c is
  // added_later, [1,2] is accepted and c's on_absent runs, while [1] fails with "invalid length 1,
  // expected ... with 2 elements".
  for (std::size_t i = 0; i < expected; ++i) {
    if (peek() == ']') {
      if (i < original) return wrong_length(pos_, i);
      for (std::size_t rest = i; rest < expected; ++rest) {
        if (fields[rest].on_absent) fields[rest].on_absent();
      }
      ++pos_;
      leave();
      return ok_status();
    }
    if (i > 0) {
      if (auto s = expect_separator(']', "a list"); !s) return s;
    }
    if (auto s = fields[i].read(*this); !s) return s;
  }
  if (peek() == ']') {
    ++pos_;
    leave();
    return ok_status();
  }
  if (auto s = expect_separator(']', "a list"); !s) return s;
  // Too many elements: count them all for the message, which points at the first extra.
  const std::size_t extra_at = (skip_whitespace(), pos_);
  // Continues the count from the expected length, e.g. three fields and [1,2,3,4,5] report invalid
  // length 5 at the 4; every extra value must still be well formed.
  std::size_t count = expected;
  for (;;) {
    if (auto s = skip_value(); !s) return s;
    ++count;
    if (peek() == ']') return wrong_length(extra_at, count);
    if (auto s = expect_separator(']', "a list"); !s) return s;
  }
}

// A variant is either a bare string naming it, with no payload, or an object with exactly one key
// naming it, whose value on_variant reads; the last argument tells which form was found.
Status Reader::read_variant(std::span<const std::string_view> names,
                            const VariantReader& on_variant) {
  const int c = peek();
  value_start_ = pos_;
  if (c == '"') {
    const std::size_t name_at = pos_;
    auto name = parse_string();
    if (!name) return Error{name.error()};
    const std::size_t index = find_name(names, *name);
    if (index == names.size()) {
      return error_at(
          name_at, format("unknown variant `{}`, {}", shortened(*name), expected_variants(names)));
    }
    // Type errors reported by on_variant then point at the name.
    value_start_ = name_at;
    return on_variant(*this, index, false);
  }
  if (c != '{') return invalid_type("variant identifier");
  if (auto s = enter(pos_); !s) return s;
  ++pos_;
  const int k = peek();
  if (k == -1) return error_at(pos_, "EOF while parsing an object");
  if (k == '}') return error_at(pos_, "expected a variant name");
  if (k != '"') return error_at(pos_, "key must be a string");
  const std::size_t name_at = pos_;
  auto name = parse_string();
  if (!name) return Error{name.error()};
  const std::size_t index = find_name(names, *name);
  if (index == names.size()) {
    return error_at(name_at,
                    format("unknown variant `{}`, {}", shortened(*name), expected_variants(names)));
  }
  const int colon = peek();
  if (colon == -1) return error_at(pos_, "EOF while parsing an object");
  if (colon != ':') return error_at(pos_, "expected `:`");
  ++pos_;
  // on_variant must consume the payload value; only the closing brace may follow it.
  if (auto s = on_variant(*this, index, true); !s) return s;
  const int close = peek();
  if (close == '}') {
    ++pos_;
    leave();
    return ok_status();
  }
  if (close == -1) return error_at(pos_, "EOF while parsing an object");
  return error_at(pos_, "expected `}` after the one variant key");
}

// A variant without data: a bare name, or a one-key object whose value must be null.
Status Reader::read_enum(std::span<const std::string_view> names, std::size_t& index) {
  return read_variant(names, [&](Reader& reader, std::size_t found, bool has_payload) -> Status {
    if (has_payload && !reader.read_null()) return reader.invalid_type("null");
    index = found;
    return ok_status();
  });
}

// Only whitespace may follow the top-level value.
Status Reader::finish() {
  if (peek() != -1) return error_at(pos_, "trailing characters");
  return ok_status();
}

}  // namespace corvane::json
