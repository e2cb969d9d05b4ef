#pragma once
// The two one-shot console runs of corvane.exe: --safe-stock and --probe. Each builds a
// hardware controller from the loaded configuration, prints its texts through the
// console writer and returns the exit status.

#include <string_view>

#include "config/app_config.h"

namespace corvane {

class ConsoleWriter {
 public:
  virtual ~ConsoleWriter() = default;
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
};

int run_safe_stock(const AppConfig& config, ConsoleWriter& console);
int run_probe(const AppConfig& config, ConsoleWriter& console);

}  // namespace corvane
