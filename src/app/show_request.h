#pragma once

namespace corvane {

// "Bring the window forward": sent by the show watcher when a second launch signals.
struct ShowRequest {};

}  // namespace corvane
