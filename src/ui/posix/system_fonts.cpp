#include "ui/fonts.h"

namespace corvane {

// Native builds (tests) have no system fonts to borrow from: characters the embedded faces
// lack are reported as missing.
std::unique_ptr<FallbackFontSource> system_fallback_fonts() { return nullptr; }

}  // namespace corvane
