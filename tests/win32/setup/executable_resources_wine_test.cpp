// Both executables carry the program's icon (the window and tray drawing, at every size
// the shell asks for) and their version information, read back as the shell reads them.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/wide_ptr.h"
#include "setup/setup_constants.h"
#include "setup_rig.h"
#include "tray/app_icon.h"

namespace corvane::test {
namespace {

// Copies each wide character below 128 as is and turns any other into '?', so a null or empty
// string gives "".
std::string narrow(const wchar_t* s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(*s < 128 ? static_cast<char>(*s) : '?');
  return out;
}

#pragma pack(push, 2)
// Byte layout of an RT_GROUP_ICON resource; packing at 2 keeps each entry at 14 bytes, with the
// DWORD at offset 8 and the id at 12, matching the stored data.
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The pixels of a 32 x 32 icon as RGBA, rows from the top.
std::vector<std::uint8_t> icon_pixels(HICON icon) {
  // GetIconInfo hands back two bitmaps the caller must free, deleted below; any failure or a row
  // count other than 32 returns an empty vector.
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {};
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = 32;
  // A negative height asks GetDIBits for top-down rows, so row 0 is the top of the icon.
  bmi.bmiHeader.biHeight = -32;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint8_t> bgra(32 * 32 * 4);
  HDC dc = GetDC(nullptr);
  const int rows = GetDIBits(dc, info.hbmColor, 0, 32, bgra.data(), &bmi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  if (rows != 32) return {};
  // GetDIBits writes BGRA; swapping bytes 0 and 2 of each pixel gives the RGBA order AppIcon uses.
  for (std::size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  return bgra;
}

std::string version_string(const std::vector<BYTE>& block, const wchar_t* name) {
  // 040904B0 is the US English, Unicode string table; a missing key yields "(missing)" so a failed
  // expectation prints something readable.
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  wchar_t* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length)) {
    return "(missing)";
  }
  return narrow(text);
}

class ExecutableResources : public ::testing::TestWithParam<const char*> {};

TEST_P(ExecutableResources, CarryTheIcon) {
  const std::wstring path = win32::widen(bin_file(GetParam()));
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << GetParam();

  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* header =
      static_cast<const GroupIconHeader*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->type, 1);
  // The entries follow the six-byte header directly, count of them.
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
  std::set<int> sizes;
  for (WORD i = 0; i < header->count; ++i) {
    const GroupIconEntry& e = entries[i];
    // A width byte of 0 means 256 in the icon format, so the 256-pixel image is recorded as 256.
    sizes.insert(e.width == 0 ? 256 : e.width);
    EXPECT_EQ(e.width, e.height);
    EXPECT_EQ(e.bit_count, 32);
    // Each group entry's id names an RT_ICON image, whose stored size must equal the entry's byte
    // count.
    HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(e.id), MAKEINTRESOURCEW(3));  // RT_ICON
    ASSERT_NE(image, nullptr) << "icon image " << e.id;
    EXPECT_EQ(SizeofResource(module, image), e.bytes);
  }
  // The set collapses duplicate sizes, so this checks that these five sizes occur and no others.
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));

  // The 32-pixel image is the window's and the tray's icon, pixel for pixel.
  HICON icon = static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  ASSERT_NE(icon, nullptr);
  const std::vector<std::uint8_t> pixels = icon_pixels(icon);
  DestroyIcon(icon);
  const AppIcon drawn = make_app_icon();
  ASSERT_EQ(pixels.size(), drawn.rgba.size());
  int differing = 0;  // colour channels only: how the alpha comes back is the system's choice
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Index i % 4 == 3 is the alpha byte of each RGBA pixel.
    if (i % 4 != 3 && pixels[i] != drawn.rgba[i]) ++differing;
  }
  EXPECT_EQ(differing, 0);
  FreeLibrary(module);
}

TEST_P(ExecutableResources, CarryTheVersion) {
  const std::wstring path = win32::widen(bin_file(GetParam()));
  DWORD ignored = 0;
  // A size of 0 means the file has no version resource.
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u) << GetParam();
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const std::string version = std::string(setup::kVersion);
  // Builds major.minor.patch from the fixed info: dwFileVersionMS 0x00010002 and dwFileVersionLS
  // 0x0003xxxx give "1.2.3"; the low word of dwFileVersionLS is not compared.
  const std::string fixed_version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(fixed_version, version);

  EXPECT_EQ(version_string(block, L"ProductName"), "Corvane");
  EXPECT_EQ(version_string(block, L"ProductVersion"), version);
  EXPECT_EQ(version_string(block, L"FileVersion"), version);
  EXPECT_EQ(version_string(block, L"CompanyName"), std::string(setup::kPublisher));
  // The expected name is the parameter itself, including ".exe".
  EXPECT_EQ(version_string(block, L"OriginalFilename"), GetParam());
  EXPECT_NE(version_string(block, L"FileDescription").find("Corvane"), std::string::npos);
}

// Cuts at the first dot so gtest gets a name without '.', e.g. "corvane_setup.exe" becomes
// "corvane_setup".
std::string program_name(const ::testing::TestParamInfo<const char*>& param) {
  const std::string name = param.param;
  return name.substr(0, name.find('.'));
}

// Runs both tests once for each executable, looked up through bin_file.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ExecutableResources,
                         ::testing::Values("corvane.exe", "corvane_setup.exe"), program_name);

}  // namespace
}  // namespace corvane::test
