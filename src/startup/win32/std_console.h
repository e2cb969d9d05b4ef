#pragma once
// The one-shot runs' console: standard output and error of the process. When the handle
// is a real console the text goes through WriteConsoleW (so non-ASCII text shows
// correctly); otherwise (a pipe, a file, Wine from a Linux shell) the UTF-8 bytes are
// written as they are.

#include "startup/one_shot.h"

namespace corvane {

class StdConsole final : public ConsoleWriter {
 public:
  void out(std::string_view text) override;
  void err(std::string_view text) override;
};

}  // namespace corvane
