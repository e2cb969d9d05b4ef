#pragma once
// The fallback source of the Windows fonts: the faces of the Fonts folder that lend the
// glyphs the embedded faces lack. A font file is mapped into memory (read only) the first
// time a character is looked for in it, and stays mapped while the source lives; files
// that are missing or are not fonts are skipped.

#include <memory>
#include <string>
#include <vector>

#include "ui/fonts.h"

namespace corvane::win32 {

// The files searched, in order: Segoe UI and Tahoma, then the CJK faces (Microsoft YaHei,
// Meiryo, Yu Gothic, Malgun Gothic, SimSun, MS Gothic), the Indic, South-East Asian and
// African scripts, and Segoe UI Symbol last.
std::vector<std::wstring> system_font_files();

// A source over `files` (names) in `folder`.
std::unique_ptr<FallbackFontSource> fonts_folder_source(std::wstring folder,
                                                        std::vector<std::wstring> files);

}  // namespace corvane::win32
