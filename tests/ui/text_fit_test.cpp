// No text is cut or painted over, in any window the window allows and at every UI scale:
// every page is drawn whole at the narrowest width (880 px) and at the first width
// (1180 px), at 85 % to 150 %, and the texts read back from its draw data must each
// lie inside what clips them and inside their card, and none may cover another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/drawn_text.h"
#include "support/every_page.h"
#include "support/headless_window.h"
#include "support/reading_walk.h"
#include "ui/access/access_snapshot.h"

namespace corvane {
namespace {

using test::DrawnText;
using test::HeadlessWindow;
using test::trimmed;

// Tall enough that every page shows whole, also in one column at 150 %.
constexpr float kTallWindow = 4200.0f;
// A text may reach this far past an edge (anti-aliasing fringes of its glyph quads).
constexpr float kSlack = 0.5f;

// The cards of the five pages.
constexpr std::string_view kCardTitles[] = {
    "CPU THERMAL & UNDERVOLT",
    "GPU THERMAL & UNDERVOLT",
    "LIVE TELEMETRY OSCILLOSCOPE",
    "QUICK AUTOPILOT POLICY",
    "WATCHDOG & SAFETY AUDIT LOG",
    "HARDWARE CONTROL SAFETY GATE",
    "AUTOPILOT SAFETY FLOORS & TARGETS",
    "MANUAL OVERRIDE TARGETS",
    "V/F COUPLING CURVE (STOCK VS UNDERVOLTED)",
    "DETERMINISTIC HYSTERESIS & LEAD COMPENSATOR",
    "CONTEXTUAL EFFICIENCY BANDIT",
    "ONLINE LEARNING CURVE",
    "[EXPERIMENTAL] TINY ON-DEVICE NEURAL PREDICTOR (8 -> 12 -> 3)",
    "CURATED INDUSTRIAL PRESETS",
    "PER-ELEMENT COLOR TOKENS (ALL 20)",
    "DIAGONAL PATTERN ENGINE",
    "ACCESSIBILITY & KEYBOARD NAVIGATION",
    "LIVE INSTRUMENT PREVIEW",
    "LIVE WCAG 2.1 CONTRAST AUDIT",
    "BOOT-CANARY RECOVERY NOTICE",
    "WINDOWS STARTUP & DAEMON",
    "HARDWARE & ELEVATION DIAGNOSTICS",
    "OPTIONAL RYZENADJ.EXE (OPT-IN)",
    "DATA EXPORT, RESET & DAEMON EXIT",
};

struct Card {
  std::string title;
  Rect bounds;
};

std::vector<Card> cards_of(const AccessTree& access) {
  const std::shared_ptr<const AccessSnapshot> tree = AccessSnapshot::make(access, 1.0f, 1);
  std::vector<Card> cards;
  for (const AccessId id : test::reading_walk(*tree)) {
    const AccessNode& n = *tree->find(id);
    if (n.role == AccessRole::Group && std::find(std::begin(kCardTitles), std::end(kCardTitles),
                                                 n.label) != std::end(kCardTitles)) {
      cards.push_back({n.label, n.bounds});
    }
  }
  return cards;
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.min.x >= outer.min.x - kSlack && inner.max.x <= outer.max.x + kSlack &&
         inner.min.y >= outer.min.y - kSlack && inner.max.y <= outer.max.y + kSlack;
}

// The innermost card around the text's first glyph.
const Card* card_of(const std::vector<Card>& cards, const DrawnText& text) {
  const Vec2 start{text.bounds.min.x + 1.0f, text.bounds.center().y};
  const Card* best = nullptr;
  for (const Card& c : cards) {
    if (!c.bounds.contains(start)) continue;
    if (!best ||
        c.bounds.width() * c.bounds.height() < best->bounds.width() * best->bounds.height())
      best = &c;
  }
  return best;
}

bool same_box(const Rect& a, const Rect& b) {
  return std::abs(a.min.x - b.min.x) < 0.01f && std::abs(a.min.y - b.min.y) < 0.01f &&
         std::abs(a.max.x - b.max.x) < 0.01f && std::abs(a.max.y - b.max.y) < 0.01f;
}

bool covers(const Rect& a, const Rect& b) {
  const Rect both = a.intersect(b);
  return both.width() > 1.0f && both.height() > 1.0f;
}

struct Case {
  float width;  // device pixels
  float scale;  // UI scale
};

std::string name_of(const Case& c) {
  std::ostringstream out;
  out << c.width << " px at " << static_cast<int>(c.scale * 100.0f + 0.5f) << " %";
  return out.str();
}

std::string faults_of(Page page, const Case& c) {
  HeadlessWindow window(kTallWindow, c.width);
  window.config().a11y.ui_scale = c.scale;
  window.notice.reset();
  // The zoom is applied, its fonts baked, grids fitted to the frame before.
  for (int i = 0; i < 4; ++i) window.frame(page);
  const ImDrawData* data = window.frame(page);
  // The reader may meet a run twice where a card's layers were merged: each once.
  std::vector<DrawnText> texts;
  for (DrawnText& t : test::drawn_texts(*data, *ImGui::GetIO().Fonts)) {
    const bool again = std::any_of(texts.begin(), texts.end(), [&](const DrawnText& seen) {
      return seen.text == t.text && same_box(seen.bounds, t.bounds);
    });
    if (!again) texts.push_back(std::move(t));
  }
  const std::vector<Card> cards = cards_of(window.access());

  std::ostringstream faults;
  int shown = 0;
  auto fault = [&](const std::string& what) {
    if (shown++ < 30) faults << "  " << what << "\n";
  };
  if (cards.empty()) fault("no card found");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const DrawnText& t = texts[i];
    if (t.text.find_first_not_of(' ') == std::string::npos) continue;
    // Sideways: what clips a text must not cut it (a scroll area's top and bottom may).
    if (t.bounds.min.x < t.clip.min.x - kSlack || t.bounds.max.x > t.clip.max.x + kSlack)
      fault("cut: \"" + t.text + "\"");
    if (const Card* card = card_of(cards, t); card && !inside(t.bounds, card->bounds))
      fault("leaves its card " + card->title + ": \"" + t.text + "\"");
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      // A strong text is the same text struck twice, half a point apart.
      if (trimmed(t.text) == trimmed(texts[j].text)) continue;
      if (covers(t.bounds, texts[j].bounds))
        fault("\"" + t.text + "\" and \"" + texts[j].text + "\" overlap");
    }
  }
  return faults.str();
}

// Where the tile captioned `caption` starts, in the last frame.
Vec2 tile_at(const AccessTree& access, std::string_view caption) {
  for (const AccessNode& n : access.nodes()) {
    if (n.label == caption) return n.bounds.min;
  }
  return {-1.0f, -1.0f};
}

// A row of tiles wraps when a value needs more room, but does not unwrap as soon as the
// value is short again: a clock passing 1000 MHz or a cap reaching 100 % would otherwise
// move the row, and the page under it, every time.
TEST(TileRows, KeepTheirColumnsWhenAValueShrinksAgain) {
  const Case cases[] = {{1050.0f, 1.0f}, {1100.0f, 1.25f}, {1400.0f, 1.5f}};
  for (const Case& c : cases) {
    HeadlessWindow window(kTallWindow, c.width);
    window.config().a11y.ui_scale = c.scale;
    window.notice.reset();
    auto floor_tile_after = [&](std::uint32_t mhz, float cap_pct) {
      window.status().latest.cpu_mhz = mhz;
      window.status().latest.cpu.cap_pct = cap_pct;
      for (int i = 0; i < 4; ++i) window.frame(Page::Home);
      return tile_at(window.access(), "VERIFIED FLOOR");
    };
    const Vec2 short_value = floor_tile_after(800, 20.0f);
    const Vec2 long_value = floor_tile_after(4999, 100.0f);
    // The case is one where the long value wraps the row.
    ASSERT_NE(short_value.y, long_value.y) << name_of(c);
    const Vec2 short_again = floor_tile_after(800, 20.0f);
    EXPECT_EQ(short_again.x, long_value.x) << name_of(c);
    EXPECT_EQ(short_again.y, long_value.y) << name_of(c);
  }
}

class TextFit : public ::testing::TestWithParam<Page> {};

TEST_P(TextFit, NoTextIsCutOrCoveredAtAnyWidthOrScale) {
  const Case cases[] = {{880.0f, 1.5f},   {1180.0f, 1.5f},  {1400.0f, 1.5f}, {880.0f, 1.25f},
                        {1000.0f, 1.25f}, {1100.0f, 1.25f}, {880.0f, 1.0f},  {1180.0f, 1.0f},
                        {880.0f, 0.85f},  {1180.0f, 0.85f}};
  for (const Case& c : cases) {
    EXPECT_EQ(faults_of(GetParam(), c), "") << page_name(GetParam()) << ", " << name_of(c);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, TextFit, test::every_page(), test::page_test_name);

}  // namespace
}  // namespace corvane
