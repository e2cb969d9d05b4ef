#pragma once
// The DejaVu Sans and DejaVu Sans Mono faces, compiled into the program at build time
// (the sources are generated from Debian's fonts-dejavu-core by cmake/fonts.cmake).

#include <cstddef>

namespace corvane::embedded {

extern const unsigned char dejavu_sans[];
extern const std::size_t dejavu_sans_size;
extern const unsigned char dejavu_sans_mono[];
extern const std::size_t dejavu_sans_mono_size;

}  // namespace corvane::embedded
