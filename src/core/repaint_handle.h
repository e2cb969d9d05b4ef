#pragma once
// How other threads reach the window: they ask for a repaint or for the window to be
// raised, and the window's own thread does the work when the request arrives (on Windows
// as a posted message). Dear ImGui is never touched from another thread.
//
// A handle is a shared slot: start-up may create it empty and hand copies to the
// threads it starts; the window-creation callback fills it once with the window's own
// handle, and from then on every copy reaches the window. Before it is filled, and after
// the window is gone, requests go nowhere.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

enum class WindowSignal : std::uint8_t {
  Repaint,  // draw a frame at once
  Raise,    // show, restore when minimised, bring to the front, then draw a frame
};

class RepaintHandle {
 public:
  // An empty slot.
  RepaintHandle();

  // Fills this slot (and so every copy of it) with the window behind `window`, when it
  // is still empty. Returns whether it was filled now.
  bool fill(const RepaintHandle& window) const;
  bool filled() const;

  // Any thread; never blocks on the window.
  void request_repaint() const;
  void raise_window() const;

  // The native window handle (an HWND value on Windows) while the window exists.
  std::optional<std::uintptr_t> native_handle() const;

  // The window's side: a handle whose requests call `post` (which must only queue work
  // for the window's thread), and cutting it off when the window is destroyed. After
  // `detach` returns, `post` is never called again.
  static RepaintHandle bound_to(std::function<void(WindowSignal)> post,
                                std::optional<std::uintptr_t> native_handle);
  void detach() const;

 private:
  struct Link;
  struct Slot;
  std::shared_ptr<Link> link() const;
  void signal(WindowSignal what) const;

  std::shared_ptr<Slot> slot_;
};

}  // namespace corvane
