/*
 * Turns a Win32 error code into the system's message in UTF-8, with the code appended.
 */
#include "platform/win32/win32_error.h"

#include "core/text_format.h"
#include "core/wide_string.h"

namespace corvane::win32 {

std::string error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  // ALLOCATE_BUFFER has the system allocate the text and store its pointer through the cast
  // argument, which is why it is freed with LocalFree below; language 0 lets the system choose.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string message;
  if (length > 0 && buffer) {
    message = from_wide(reinterpret_cast<const char16_t*>(buffer), length);
    // Trailing CR, LF, spaces and periods are stripped so that the format adds exactly one period:
    // "Access is denied.\r\n" with code 5 becomes "Access is denied. (os error 5)".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
      message.pop_back();
    }
  }
  if (buffer) LocalFree(buffer);
  // A code with no system message still gives "Unknown error. (os error N)".
  if (message.empty()) message = "Unknown error";
  return format("{}. (os error {})", message, code);
}

}  // namespace corvane::win32
