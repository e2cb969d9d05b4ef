#include "json/document_text.h"

#include "core/text_format.h"

namespace corvane::json {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

Error wrong_encoding(std::string_view encoding, std::string_view evidence) {
  return make_error(
      format("text is {} ({}), expected UTF-8 at line 1 column 1", encoding, evidence));
}

}  // namespace

Result<std::string_view> document_text(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return bytes.substr(kUtf8Mark.size());
  // The four-byte marks first: FF FE 00 00 also begins like the UTF-16 LE mark.
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
    return wrong_encoding("UTF-32 LE", "byte-order mark FF FE 00 00");
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return wrong_encoding("UTF-32 BE", "byte-order mark 00 00 FE FF");
  if (bytes.starts_with("\xFF\xFE")) return wrong_encoding("UTF-16 LE", "byte-order mark FF FE");
  if (bytes.starts_with("\xFE\xFF")) return wrong_encoding("UTF-16 BE", "byte-order mark FE FF");
  // Without a mark: JSON begins with an ASCII character (whitespace or the value), which
  // UTF-16 pairs with a zero byte, after it (LE) or before it (BE).
  if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
    return wrong_encoding(bytes[1] == '\0' ? "UTF-16 LE" : "UTF-16 BE",
                          "zero bytes between the characters, no byte-order mark");
  }
  return bytes;
}

}  // namespace corvane::json
