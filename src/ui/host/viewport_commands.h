#pragma once
// What a frame asks of its window. The frame only queues commands; the window carries
// them out after the frame has been drawn (closing, showing, moving and sizing a window
// in the middle of a frame would pull the ground from under the widgets).

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

enum class ResizeDirection : std::uint8_t {
  North,
  South,
  East,
  West,
  NorthEast,
  NorthWest,
  SouthEast,
  SouthWest,
};

struct ViewportCommand {
  enum class Kind : std::uint8_t {
    Close,        // end the window's loop and close the window
    CancelClose,  // keep the window although closing was asked for this frame
    Visible,      // flag: show or hide
    BeginResize,  // direction: the system sizes the window while the primary button is held
    StartDrag,    // the system moves the window while the primary button is held
    Minimized,    // flag: minimise, or restore from minimised
    Maximized,    // flag: maximise to the monitor's work area, or restore
    Focus,        // bring the window to the front and give it the keyboard
    Screenshot,   // capture this frame; the image arrives with the next frame
  };

  Kind kind = Kind::Focus;
  bool flag = false;
  ResizeDirection direction = ResizeDirection::North;

  bool operator==(const ViewportCommand&) const = default;
};

class ViewportCommands {
 public:
  void close() { send({ViewportCommand::Kind::Close}); }
  void cancel_close() { send({ViewportCommand::Kind::CancelClose}); }
  void set_visible(bool visible) { send({ViewportCommand::Kind::Visible, visible}); }
  void begin_resize(ResizeDirection direction) {
    send({ViewportCommand::Kind::BeginResize, false, direction});
  }
  void start_drag() { send({ViewportCommand::Kind::StartDrag}); }
  void set_minimized(bool minimized) { send({ViewportCommand::Kind::Minimized, minimized}); }
  void set_maximized(bool maximized) { send({ViewportCommand::Kind::Maximized, maximized}); }
  void focus() { send({ViewportCommand::Kind::Focus}); }
  void screenshot() { send({ViewportCommand::Kind::Screenshot}); }

  void send(const ViewportCommand& command) { queued_.push_back(command); }
  const std::vector<ViewportCommand>& queued() const { return queued_; }
  std::vector<ViewportCommand> take();

 private:
  std::vector<ViewportCommand> queued_;
};

// What the window does after a frame, decided from the frame's commands.
struct AfterFramePlan {
  // Close, CancelClose and a close request from the system, taken in order: the last
  // word wins. When the window closes nothing else is done.
  bool close = false;
  // The frame asked for a screenshot (once, however often it asked).
  bool screenshot = false;
  // Visible, Minimized, Maximized and Focus, in the order they were queued.
  std::vector<ViewportCommand> window_ops;
  // The last BeginResize or StartDrag. Both hand the pointer to the system until the
  // primary button is released, so they run last, and only while that button is still
  // held (the system would otherwise move by keyboard or wait for a release that already
  // happened).
  std::optional<ViewportCommand> pointer_op;
};

AfterFramePlan plan_after_frame(const std::vector<ViewportCommand>& commands, bool close_requested,
                                bool primary_button_held);

}  // namespace corvane
