#pragma once
// The texts of a frame that come from outside the program (device names, paths, preset
// names, event messages, the notice): their characters are handed to the fonts before the
// frame draws, so a user folder named "Ωmega" or a preset named in Cyrillic is baked and
// shown instead of replacement marks.

#include "app/frame_context.h"
#include "ui/fonts.h"

namespace corvane {

void note_dynamic_texts(FontRegistry& fonts, const FrameContext& frame);

}  // namespace corvane
