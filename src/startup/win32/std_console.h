#pragma once
// The one-shot runs' console: standard output and error of the process, written as
// platform/win32/std_handle_writer.h says.

#include "startup/one_shot.h"

namespace corvane {

class StdConsole final : public ConsoleWriter {
 public:
  void out(std::string_view text) override;
  void err(std::string_view text) override;
};

}  // namespace corvane
