/*
 * Builds the fallback font source over a list of files in the Windows Fonts folder. A file is
 * opened, checked, mapped read only and given its glyph coverage only when a lookup first reaches
 * it, and the mapping then stays in its candidate until the source is destroyed. Lookups walk the
 * files in list order and return the first face that has a glyph for the code point, as a pointer
 * into the mapped bytes, so the list order decides which font wins.
 */
#include "ui/win32/system_fonts.h"

#include <windows.h>

#include <climits>
#include <optional>
#include <utility>

#include "platform/win32/unique_handle.h"
#include "ui/font_coverage.h"

namespace corvane {
namespace win32 {
namespace {

// Larger files are not fonts anyone installs for a user name (the CJK collections are about
// 20 MB); Dear ImGui takes sizes as int.
constexpr LONGLONG kMaxFontFileBytes = 96LL * 1024 * 1024;

// Lets UniqueResource own a mapped view: a null address is the empty value, and releasing it
// unmaps the view.
struct ViewTraits {
  using Handle = const void*;
  static bool valid(const void* view) { return view != nullptr; }
  static void close(const void* view) { UnmapViewOfFile(view); }
};
using UniqueView = UniqueResource<ViewTraits>;

struct MappedFace {
  UniqueView view;
  std::size_t size = 0;
  std::optional<FaceCoverage> coverage;
};

// Returns nothing in any of these cases: the file cannot be opened, its size is outside 12 bytes
// to kMaxFontFileBytes, it cannot be mapped, or FaceCoverage rejects it. The file and mapping
// handles close on return either way.
std::optional<MappedFace> map_face(const std::wstring& path) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 12 ||
      size.QuadPart > kMaxFontFileBytes) {
    return std::nullopt;
  }
  UniqueHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping) return std::nullopt;
  // The view keeps the file mapped after both handles are closed.
  MappedFace face;
  // A zero offset and length map the whole file, so the full file size is recorded below.
  face.view.reset(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
  if (!face.view) return std::nullopt;
  face.size = static_cast<std::size_t>(size.QuadPart);
  face.coverage.emplace(static_cast<const unsigned char*>(face.view.get()), face.size);
  if (!face.coverage->valid()) return std::nullopt;
  return face;
}

class FontsFolderSource final : public FallbackFontSource {
 public:
  FontsFolderSource(std::wstring folder, std::vector<std::wstring> files) {
    for (std::wstring& name : files) candidates_.push_back({folder + L"\\" + name, false, {}});
  }

  // Only files up to the first match are mapped. A file that failed stays marked as tried with no
  // face, so it is never reopened. Example: for a code point found only in the third file, the
  // first two are mapped or rejected and kept, and the later files stay untouched.
  std::optional<FontFace> face_for(char32_t code_point) override {
    for (Candidate& c : candidates_) {
      if (!c.tried) {
        c.tried = true;
        c.face = map_face(c.path);
      }
      if (c.face && c.face->coverage->has_glyph(code_point)) {
        return FontFace{static_cast<const unsigned char*>(c.face->view.get()), c.face->size, 0};
      }
    }
    return std::nullopt;
  }

 private:
  struct Candidate {
    std::wstring path;
    bool tried = false;
    std::optional<MappedFace> face;
  };
  std::vector<Candidate> candidates_;
};

std::wstring windows_fonts_folder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  // GetWindowsDirectoryW returns 0 on failure and the size it needs when the buffer is too short,
  // so either case falls back to the fixed default folder.
  if (length == 0 || length > MAX_PATH) return L"C:\\Windows\\Fonts";
  return std::wstring(buffer, length) + L"\\Fonts";
}

}  // namespace

std::vector<std::wstring> system_font_files() {
  return {
      L"segoeui.ttf", L"tahoma.ttf",   L"msyh.ttc",   L"meiryo.ttc",
      L"YuGothR.ttc", L"malgun.ttf",   L"simsun.ttc", L"msgothic.ttc",
      L"Nirmala.ttf", L"LeelawUI.ttf", L"ebrima.ttf", L"gadugi.ttf",
      L"mmrtext.ttf", L"himalaya.ttf", L"arial.ttf",  L"seguisym.ttf",
  };
}

std::unique_ptr<FallbackFontSource> fonts_folder_source(std::wstring folder,
                                                        std::vector<std::wstring> files) {
  return std::make_unique<FontsFolderSource>(std::move(folder), std::move(files));
}

}  // namespace win32

std::unique_ptr<FallbackFontSource> system_fallback_fonts() {
  return win32::fonts_folder_source(win32::windows_fonts_folder(), win32::system_font_files());
}

}  // namespace corvane
