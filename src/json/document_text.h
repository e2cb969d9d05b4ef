#pragma once
// The text of a JSON document that a person may have saved or copied with another tool.
// A Windows editor often puts a UTF-8 byte-order mark in front, which says nothing about
// the content, so it is skipped; text in UTF-16 (recognised by its byte-order mark, or by
// the zero bytes that ASCII characters get in it) cannot be read as UTF-8 at all and is
// refused with a message that names its encoding. The reader itself stays strict: a
// byte-order mark anywhere else is an error there.

#include <string_view>

#include "core/result.h"

namespace corvane::json {

// The bytes without a leading UTF-8 byte-order mark, ready for the reader; an error
// ("text is UTF-16 LE (byte-order mark FF FE), expected UTF-8 at line 1 column 1") for
// UTF-16 or UTF-32 text.
Result<std::string_view> document_text(std::string_view bytes);

}  // namespace corvane::json
