// Arbitrary bytes into the configuration reader and the theme import. Neither may crash,
// hang or overflow the stack; whatever they accept must write out and read back equal,
// and writing it again must give the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/app_config.h"
#include "config/config_json.h"
#include "config/palette_json.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void round_trip_config(std::string_view text) {
  auto config = corvane::config_from_json(text);
  if (!config) return;
  // Every string the reader accepts is valid UTF-8, so writing cannot fail.
  auto written = corvane::config_to_json(*config);
  check(written.ok());
  auto again = corvane::config_from_json(*written);
  check(again.ok() && *again == *config);
  auto rewritten = corvane::config_to_json(*again);
  check(rewritten.ok() && *rewritten == *written);

  corvane::AppConfig clamped = *config;
  clamped.sanitize();
  corvane::AppConfig twice = clamped;
  twice.sanitize();
  check(twice == clamped);
}

void round_trip_palette(std::string_view text) {
  auto palette = corvane::import_palette_json(text);
  if (!palette) return;
  const std::string exported = corvane::export_palette_json(*palette);
  auto again = corvane::import_palette_json(exported);
  check(again.ok() && *again == *palette);
  check(corvane::export_palette_json(*again) == exported);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  round_trip_config(text);
  round_trip_palette(text);
  return 0;
}
