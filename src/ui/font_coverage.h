#pragma once
// Which characters a TrueType or OpenType face has glyphs for, read from its character map
// without drawing anything (the first face of a collection such as a .ttc file unless
// another is named). The data is only read, and must outlive the object.

#include <cstddef>
#include <memory>

struct stbtt_fontinfo;

namespace corvane {

class FaceCoverage {
 public:
  FaceCoverage(const unsigned char* data, std::size_t size, int face_index = 0);
  ~FaceCoverage();
  FaceCoverage(FaceCoverage&&) noexcept;
  FaceCoverage& operator=(FaceCoverage&&) noexcept;

  // The data holds a face with a character map.
  bool valid() const { return info_ != nullptr; }
  bool has_glyph(char32_t code_point) const;

 private:
  std::unique_ptr<stbtt_fontinfo> info_;
};

}  // namespace corvane
