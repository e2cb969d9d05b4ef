/*
 * Truncates oversized text without splitting a UTF-8 character.
 */
#include "ui/access/pasted_text.h"

namespace corvane {

void limit_pasted_text(std::string& text) {
  if (text.size() <= kPastedTextMaxBytes) return;
  std::size_t end = kPastedTextMaxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

}  // namespace corvane
