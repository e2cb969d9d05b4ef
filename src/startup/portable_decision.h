#pragma once
// Portable mode: asked for with --portable, or a regular file "portable.txt" beside the
// executable (a folder of that name does not count).

#include "platform/environment.h"
#include "platform/file_system.h"

namespace corvane {

bool decide_portable(bool portable_flag, const Environment& env, const FileSystem& fs);

}  // namespace corvane
