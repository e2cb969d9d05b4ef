#pragma once
// The daemon's control loop: wait on the command channel for at most one poll interval
// (read anew before every wait), apply the command that ended the wait and every command
// still queued, then run one cycle. Shutdown ends the loop at once, without a cycle and
// without the commands queued behind it; a closed channel restores stock and ends it.

#include "core/channel.h"
#include "daemon/daemon_command.h"
#include "daemon/daemon_core.h"

namespace corvane {

enum class LoopEnd { Shutdown, ChannelClosed };

// `Source` offers recv_timeout(duration) and try_recv() returning RecvResult<DaemonCommand>
// (the channel's Receiver, or a scripted source in tests).
template <class Source>
LoopEnd run_daemon_loop(DaemonCore& core, Source& commands) {
  for (;;) {
    RecvResult<DaemonCommand> first = commands.recv_timeout(core.poll_interval());
    if (first.status == RecvStatus::Disconnected) {
      core.restore_after_channel_closed();
      return LoopEnd::ChannelClosed;
    }
    if (first.status == RecvStatus::Value) {
      if (core.handle(std::move(*first.value))) return LoopEnd::Shutdown;
      for (;;) {
        RecvResult<DaemonCommand> next = commands.try_recv();
        if (next.status != RecvStatus::Value) break;  // empty or closed: run the cycle first
        if (core.handle(std::move(*next.value))) return LoopEnd::Shutdown;
      }
    }
    core.cycle();
  }
}

}  // namespace corvane
