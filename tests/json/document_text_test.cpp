#include "json/document_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::json {
namespace {

// result holds the expected view when ok is true, and the expected error text when ok is false.
struct EncodingCase {
  const char* name;
  std::string bytes;
  const char* result;  // the text the reader gets, or the error
  bool ok;
};

class DocumentText : public testing::TestWithParam<EncodingCase> {};

TEST_P(DocumentText, SkipsAUtf8MarkAndNamesOtherEncodings) {
  const EncodingCase& c = GetParam();
  const Result<std::string_view> text = document_text(c.bytes);
  ASSERT_EQ(text.ok(), c.ok) << c.name;
  // One comparison covers both outcomes; the row's ok flag, checked first, decides which string is
  // compared.
  EXPECT_EQ(text.ok() ? std::string(*text) : text.error(), c.result) << c.name;
}

// The UTF-32 LE mark begins with the UTF-16 LE mark FF FE, so the last row pins that the four-byte
// mark is recognised first.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DocumentText,
    testing::Values(
        EncodingCase{"plain", "{\"a\": 1}", "{\"a\": 1}", true},
        EncodingCase{"empty", "", "", true},
        EncodingCase{"UTF-8 mark", "\xEF\xBB\xBF{}", "{}", true},
        // Only one mark is skipped; a second, or one further in, is the reader's to refuse.
        EncodingCase{"two UTF-8 marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "\xEF\xBB\xBF{}", true},
        EncodingCase{"UTF-8 mark after a blank", " \xEF\xBB\xBF{}", " \xEF\xBB\xBF{}", true},
        EncodingCase{"UTF-16 LE mark", std::string("\xFF\xFE{\0}\0", 6),
                     "text is UTF-16 LE (byte-order mark FF FE), expected UTF-8 at line 1 column 1",
                     false},
        EncodingCase{"UTF-16 BE mark", std::string("\xFE\xFF\0{\0}", 6),
                     "text is UTF-16 BE (byte-order mark FE FF), expected UTF-8 at line 1 column 1",
                     false},
        EncodingCase{"UTF-16 LE without a mark", std::string("{\0}\0", 4),
                     "text is UTF-16 LE (zero bytes between the characters, no byte-order mark), "
                     "expected UTF-8 at line 1 column 1",
                     false},
        EncodingCase{"UTF-16 BE without a mark", std::string("\0{\0}", 4),
                     "text is UTF-16 BE (zero bytes between the characters, no byte-order mark), "
                     "expected UTF-8 at line 1 column 1",
                     false},
        EncodingCase{"UTF-32 LE mark", std::string("\xFF\xFE\0\0{\0\0\0", 8),
                     "text is UTF-32 LE (byte-order mark FF FE 00 00), expected UTF-8 at line 1 "
                     "column 1",
                     false}));

}  // namespace
}  // namespace corvane::json
