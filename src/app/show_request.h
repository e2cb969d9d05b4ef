#pragma once

#include <functional>
#include <memory>

namespace corvane {

// What another process asks of the running window, through the request watcher: bring
// the window forward (a second launch), reset to stock as RESET TO STOCK does (a
// `--safe-stock` run beside this instance) or quit through the window's own quit path
// (the installer, before it replaces or removes the program).
struct ShowRequest {
  enum class Kind { Show, StockReset, Quit };
  Kind kind = Kind::Show;
  // StockReset only: told once the daemon has carried the reset out, whether stock values
  // came back without a warning. Never called when the daemon has ended.
  std::shared_ptr<const std::function<void(bool restored)>> reply;
};

}  // namespace corvane
