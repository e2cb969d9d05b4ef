#include "daemon/watchdog_state_file.h"

#include "config/folders.h"
#include "core/text_format.h"
#include "platform/kept_file.h"
#include "platform/paths.h"

namespace corvane {

std::string watchdog_state_path(const Environment& env, bool portable) {
  return join_path(state_dir(env, portable), "watchdog_state.json");
}

namespace {

// What a read of the file found, judged: its state, or why it is damage or unread (and,
// for text the reader rejected, what it still shows).
WatchdogFileRead judged(const StateFileRead& found) {
  WatchdogFileRead out;
  if (found.problem) {
    out.damage = found.problem;
    out.unread = found.unread;
    return out;
  }
  if (!found.text) return out;  // nothing there: nothing was recorded
  auto parsed = watchdog_state_from_json(*found.text);
  if (parsed) {
    out.state = std::move(*parsed);
    return out;
  }
  out.damage = parsed.error();
  if (auto salvage = salvage_watchdog_state(*found.text)) out.salvage = *salvage;
  return out;
}

Status write_watchdog_file(const WatchdogDiskState& image, FileSystem& fs,
                           const std::string& path) {
  if (const std::string dir = parent_path(path); !dir.empty()) {
    if (auto made = fs.create_directories(dir); !made) {
      return make_error(format("create watchdog dir failed: {}", made.error()));
    }
  }
  auto text = watchdog_state_to_json(image);
  if (!text) return make_error(format("serialize watchdog state: {}", text.error()));
  if (auto failure = write_atomically(fs, path, path + ".tmp", *text)) {
    if (failure->at_temp()) {
      return make_error(format("write temp watchdog state: {}", failure->text));
    }
    return make_error(format("rename watchdog state: {}", failure->text));
  }
  return ok_status();
}

}  // namespace

WatchdogFileRead read_watchdog_file(const FileSystem& fs, const Environment& env, bool portable) {
  const std::string path = watchdog_state_path(env, portable);
  return judged(read_state_file_judged(fs, path));
}

WatchdogStateStore::WatchdogStateStore(FileSystem& fs, const Environment& env, bool portable,
                                       const Clock& clock)
    : fs_(fs), env_(env), portable_(portable), clock_(clock) {}

WatchdogFileRead WatchdogStateStore::read_keeping_damaged() {
  const std::string path = watchdog_state_path(env_, portable_);
  const StateFileRead found = read_state_file_judged(fs_, path);
  WatchdogFileRead out = judged(found);
  unread_.reset();
  if (out.unread) {
    // What cannot be read cannot be copied either: it stays as it is until it reads.
    unread_ = out.damage;
    return out;
  }
  if (!out.damage) return out;
  auto kept = keep_damaged_file(fs_, path, clock_.local_now());
  if (!kept) {
    out.keep_error = kept.error();
    return out;
  }
  out.kept_as = std::move(kept).value();
  kept_text_ = found.text;
  return out;
}

Status WatchdogStateStore::save(const WatchdogDiskState& image) {
  const auto not_before_read = [](const std::string& why) {
    return make_error(
        format("watchdog_state.json {}; it is not replaced before it has been read", why));
  };
  if (unread_) return not_before_read(*unread_);
  const std::string path = watchdog_state_path(env_, portable_);
  // Whatever stands in the file's place now is looked at first: damage, whenever it came,
  // is kept before it is replaced, and stays when it cannot be; what cannot be read now
  // is not replaced either.
  const StateFileRead found = read_state_file_judged(fs_, path);
  if (const WatchdogFileRead now = judged(found); now.unread) {
    return not_before_read(*now.damage);
  } else if (now.damage) {
    const bool kept_already = found.text && kept_text_ == found.text;
    if (!kept_already) {
      auto kept = keep_damaged_file(fs_, path, clock_.local_now());
      if (!kept) {
        return make_error(format(
            "watchdog_state.json is damaged ({}) and could not be kept aside ({}); it was not "
            "overwritten",
            *now.damage, kept.error()));
      }
    }
  }
  Status written = write_watchdog_file(image, fs_, path);
  if (written) kept_text_.reset();
  return written;
}

Status save_watchdog_state(const WatchdogDiskState& image, FileSystem& fs, const Environment& env,
                           bool portable) {
  return WatchdogStateStore(fs, env, portable, system_clock()).save(image);
}

WatchdogFileRead read_watchdog_file_keeping_damaged(FileSystem& fs, const Environment& env,
                                                    bool portable, const Clock& clock) {
  return WatchdogStateStore(fs, env, portable, clock).read_keeping_damaged();
}

std::optional<WatchdogDiskState> load_watchdog_state(const FileSystem& fs, const Environment& env,
                                                     bool portable) {
  return read_watchdog_file(fs, env, portable).state;
}

}  // namespace corvane
