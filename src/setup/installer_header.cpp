/*
 * Paints the header band straight through the Painter: the card fill, a clipped diagonal hatch,
 * the border, an accent bar and two lines of text. Because painted text is no ImGui item, it hands
 * back each text with its box for publishing, and the caller reserves the band's layout space
 * itself.
 */
#include "setup/installer_header.h"

#include <utility>

#include "setup/installer_palette.h"
#include "setup/setup_arguments.h"

namespace corvane::setup {
namespace {

constexpr float kRadius = 3.0f;
constexpr float kHatchStep = 12.0f;
constexpr float kTextLeft = 24.0f;

// A text painted with its left edge at `left`, centred on `centre_y`, and its box.
PaintedText left_centred(const Painter& painter, float left, float centre_y, std::string text,
                         TextStyle style, Rgba colour) {
  painter.text({left, centre_y}, Anchor::LeftCenter, text, style, colour);
  // The box is measured with the same point, anchor and style as the paint, so it matches the
  // drawn text.
  const Rect box = painter.text_box({left, centre_y}, Anchor::LeftCenter, text, style);
  return {std::move(text), box};
}

}  // namespace

std::array<PaintedText, 2> paint_installer_header(const Painter& painter, const Rect& band,
                                                  bool uninstall, std::size_t payload_size) {
  painter.rect_filled(band, CornerRadii::all(kRadius), kCardFill);

  // Lines rising at 45 degrees across the band's full height, clipped to it.
  const Painter hatch = painter.with_clip(band);
  const float rise = band.height();
  // Starting one rise left of the band and running one rise past its right edge lets the slanted
  // lines cover both corners. For example, a 58-high band spanning x 0 to 500 draws lines from x =
  // -58 in steps of 12 while x stays below 558.
  for (float x = band.min.x - rise; x < band.max.x + rise; x += kHatchStep) {
    hatch.line({x, band.max.y}, {x + rise, band.min.y}, {1.0f, kHatch});
  }

  // The border is stroked after the hatch, so the lines run under it rather than across it.
  painter.rect_stroke(band, CornerRadii::all(kRadius), {1.0f, kBorder}, StrokePlacement::Inside);
  painter.rect_filled(Rect::from_min_size({band.min.x + 12.0f, band.min.y + 14.0f}, {4.0f, 30.0f}),
                      {}, kAccent);
  const float left = band.min.x + kTextLeft;
  return {left_centred(painter, left, band.min.y + 21.0f,
                       uninstall ? "CORVANE UNINSTALLER" : "CORVANE INSTALLER", mono(15.0f),
                       kPrimaryText),
          left_centred(painter, left, band.min.y + 40.0f, payload_summary(payload_size),
                       mono(10.5f), kMutedText)};
}

}  // namespace corvane::setup
