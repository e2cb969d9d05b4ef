// Characters the embedded faces lack come from a font of the Windows Fonts folder, mapped
// and baked only for the characters the texts hold.

#include "ui/win32/system_fonts.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/wide_string.h"
#include "support/win32_temp_dir.h"
#include "ui/embedded_fonts.h"

namespace corvane {
namespace {

// Debian's fonts-droid-fallback, reached through Wine's Z: drive.
constexpr wchar_t kCjkFolder[] = L"Z:\\usr\\share\\fonts\\truetype\\droid";
constexpr wchar_t kCjkFile[] = L"DroidSansFallbackFull.ttf";

// The embedded DejaVu faces come first for each family; the folder source only lends characters
// they lack.
FontFace embedded_sans() { return {embedded::dejavu_sans, embedded::dejavu_sans_size, 0}; }
FontFace embedded_mono() {
  return {embedded::dejavu_sans_mono, embedded::dejavu_sans_mono_size, 0};
}

// Baking fonts needs an ImGui context, and this one is destroyed even when an assertion ends the
// test early.
struct ImGuiContextScope {
  ImGuiContextScope() : context(ImGui::CreateContext()) {}
  ~ImGuiContextScope() { ImGui::DestroyContext(context); }
  ImGuiContext* context;
};

TEST(SystemFonts, ACjkNameIsBakedFromAFontOfTheFontsFolder) {
  const std::wstring folder = kCjkFolder;
  if (GetFileAttributesW((folder + L"\\" + kCjkFile).c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no CJK font on this machine (Debian package fonts-droid-fallback)";
  }
  ImGuiContextScope imgui;
  // Files that are missing are passed over.
  FontRegistry fonts(embedded_sans(), embedded_mono(),
                     win32::fonts_folder_source(folder, {L"msyh.ttc", kCjkFile}));
  // An empty missing_glyphs means some face covers every character noted. With lender_count at 1,
  // the Han characters came from the single lent file.
  fonts.note_text("C:\\Users\\王小明\\Ωmega");
  EXPECT_TRUE(fonts.missing_glyphs().empty());
  EXPECT_EQ(fonts.lender_count(), 1u);
  ASSERT_TRUE(fonts.rebuild_if_needed(ImGui::GetIO()));
  EXPECT_TRUE(fonts.using_faces());
  for (FontFamily family : {FontFamily::Proportional, FontFamily::Monospace}) {
    ImFont* font = fonts.get(family, 12.5f);
    // These are the three Han characters of the noted path and the Omega; both families must find
    // each one without falling back.
    for (ImWchar c : {0x738B, 0x5C0F, 0x660E, 0x03A9}) {
      EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << std::hex << c;
    }
    // Only the characters the texts hold are baked from it.
    EXPECT_EQ(font->FindGlyphNoFallback(0x4E2D), nullptr);
  }
}

TEST(SystemFonts, FilesThatAreNotFontsAreSkipped) {
  test::Win32TempDir dir;
  std::ofstream(dir.path() + "\\bogus.ttf") << "not a font at all";
  const WideBuffer wide = to_wide(dir.path());
  // to_wide's buffer ends with its terminating null, which the folder string must not include.
  std::wstring folder(wide.begin(), wide.end() - 1);
  auto source = win32::fonts_folder_source(folder, {L"bogus.ttf", L"none.ttf"});
  // A file that fails to parse and one that is missing both yield no face, even for a plain Latin
  // letter.
  EXPECT_FALSE(source->face_for(0x738B).has_value());
  EXPECT_FALSE(source->face_for(U'A').has_value());
}

TEST(SystemFonts, TheWindowsListStartsWithSegoeUiAndHasTheCjkFaces) {
  const std::vector<std::wstring> files = win32::system_font_files();
  ASSERT_FALSE(files.empty());
  // Segoe UI leads the list, and the CJK faces must appear anywhere after it.
  EXPECT_EQ(files.front(), L"segoeui.ttf");
  for (const wchar_t* cjk : {L"msyh.ttc", L"meiryo.ttc", L"malgun.ttf", L"simsun.ttc"}) {
    EXPECT_NE(std::find(files.begin(), files.end(), cjk), files.end()) << cjk;
  }
}

}  // namespace
}  // namespace corvane
