#pragma once
// The window's five pages: the order of the navigation rail, of the shortcuts Ctrl+1 to
// Ctrl+5 and of the screenshots.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

enum class Page : std::uint8_t {
  Home = 0,
  Control = 1,
  Algorithm = 2,
  Appearance = 3,
  Settings = 4,
};

inline constexpr std::size_t kPageCount = 5;
inline constexpr std::array<Page, kPageCount> kAllPages = {
    Page::Home, Page::Control, Page::Algorithm, Page::Appearance, Page::Settings};

// "HOME", "CONTROL", "ALGORITHM", "APPEARANCE", "SETTINGS".
constexpr std::string_view page_name(Page page) {
  switch (page) {
    case Page::Home: return "HOME";
    case Page::Control: return "CONTROL";
    case Page::Algorithm: return "ALGORITHM";
    case Page::Appearance: return "APPEARANCE";
    case Page::Settings: return "SETTINGS";
  }
  return "HOME";
}

// The rail's description of a page ("Telemetry & Overview" ...).
constexpr std::string_view page_description(Page page) {
  switch (page) {
    case Page::Home: return "Telemetry & Overview";
    case Page::Control: return "Undervolt & V/F";
    case Page::Algorithm: return "Adaptive Engine";
    case Page::Appearance: return "Theme & Pattern";
    case Page::Settings: return "System & Safety";
  }
  return "Telemetry & Overview";
}

constexpr std::optional<Page> page_from_index(std::size_t index) {
  if (index >= kPageCount) return std::nullopt;
  return static_cast<Page>(index);
}

}  // namespace corvane
