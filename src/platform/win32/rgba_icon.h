#pragma once
// A Windows icon made from RGBA pixels (with their alpha).

#include <windows.h>

#include "core/result.h"
#include "core/rgba_image.h"
#include "platform/win32/gui_handles.h"

namespace corvane::win32 {

Result<UniqueIcon> make_icon(const RgbaImage& image);

}  // namespace corvane::win32
