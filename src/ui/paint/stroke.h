#pragma once
// A line as the painter draws it: a width and a colour.

#include "ui/paint/color.h"

namespace corvane {

struct Stroke {
  float width = 0.0f;
  Rgba color = kTransparent;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

}  // namespace corvane
