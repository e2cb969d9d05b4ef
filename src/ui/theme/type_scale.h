#pragma once
// The window's type scale: every text size the views, the chrome and the widgets draw
// with, in points, named after what it sets.

namespace corvane::type_scale {

// Chart axis ticks.
inline constexpr float kAxis = 9.0f;
// Tags: the mode pill, shortcut hints, tile captions, chart legends, the rail's footer.
inline constexpr float kTag = 9.5f;
// Captions: badges, column and group headings, notes, the status strip.
inline constexpr float kCaption = 10.0f;
// Details: card titles, secondary lines, readouts and descriptions under a control.
inline constexpr float kDetail = 10.5f;
// Small text: rail entries, tabs, slider values, list rows and table cells.
inline constexpr float kSmall = 11.0f;
// Control labels and the brand line.
inline constexpr float kLabel = 11.5f;
// Running text: banners, notices, samples.
inline constexpr float kBody = 12.0f;
// Buttons and the standard controls (check boxes, fields, slider labels).
inline constexpr float kControl = 12.5f;
// A control's live value.
inline constexpr float kReadout = 13.0f;
// A tile's figure.
inline constexpr float kFigure = 14.5f;
// The thermal meter's temperature.
inline constexpr float kDisplay = 16.0f;

}  // namespace corvane::type_scale
