#pragma once
// The most text a field takes, whether typed, pasted or set by an assistive client: a
// client may hand over any amount, and nothing scans past this. The longest text a
// field holds, an exported palette, is under 1 KiB.

#include <cstddef>
#include <string>

namespace corvane {

inline constexpr std::size_t kPastedTextMaxBytes = 64 * 1024;

// Cuts a text down to kPastedTextMaxBytes, at the start of a UTF-8 character.
void limit_pasted_text(std::string& text);

}  // namespace corvane
