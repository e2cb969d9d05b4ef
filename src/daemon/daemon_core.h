#pragma once
// The daemon thread's working part: it owns the hardware, the controller state and its
// own copy of the configuration, applies commands between cycles and runs one control
// cycle at a time. The loop around it (daemon_loop.h) only waits on the channel.
//
// One cycle: read the machine, decide (filter, bucket, predictor, mode, bandit, targets,
// watchdog probes, coupling), save the watchdog file when a record changed, pass the
// write gate, build the published sample, log what changed, publish, ask for a repaint.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "algo/daemon_state.h"
#include "config/app_config.h"
#include "core/clock.h"
#include "core/repaint_handle.h"
#include "daemon/daemon_command.h"
#include "daemon/daemon_hardware.h"
#include "daemon/daemon_io.h"
#include "daemon/shared_state.h"
#include "algo/thermal_mode.h"

namespace corvane {

struct DecisionStep;

// The longest wait between two attempts of an automatic stock restore that keeps failing.
inline constexpr std::chrono::milliseconds kMaxStockRetryDelay{5 * 60 * 1000};

inline constexpr const char* kCleanShutdownText = "Clean shutdown & stock baseline verified.";

// The exit's watchdog save is tried this many times in all, this far apart, when the file
// cannot be replaced (another program holds it open for a moment: a scan, a backup).
inline constexpr int kExitWatchdogSaveAttempts = 5;
inline constexpr std::chrono::milliseconds kExitWatchdogSaveRetryDelay{300};

class DaemonCore {
 public:
  // The loop's start (the boot grace counts from it) is the clock's time now.
  DaemonCore(std::unique_ptr<DaemonHardware> hardware, DaemonState state, AppConfig config,
             SharedStatus shared, RepaintHandle repaint, DaemonIo io);
  DaemonCore(const DaemonCore&) = delete;
  DaemonCore& operator=(const DaemonCore&) = delete;
  // Destroying the core destroys the hardware, which restores whatever is still applied.
  ~DaemonCore();

  // Applies one command; true only for Shutdown, which ends the loop.
  bool handle(DaemonCommand command);
  // One control cycle at the clock's current time.
  void cycle();
  // The command channel closed without a shutdown: stock values back (warning dropped).
  void restore_after_channel_closed();
  // Something failed inside the daemon: stock values back and a warning event and log
  // line naming what. Never throws.
  void stop_after_failure(std::string_view what) noexcept;

  // The wait of the loop: the configuration's poll interval within 500..5000 ms.
  std::chrono::milliseconds poll_interval() const;

  const DaemonState& state() const { return state_; }
  DaemonState& state() { return state_; }
  const AppConfig& config() const { return config_; }
  DaemonHardware& hardware() { return *hardware_; }

 private:
  // Saves the watchdog image of the records, marked clean when `clean` (the emergency
  // reset); the first failure is logged and shown once. True when it was saved.
  bool save_watchdog(bool clean);
  // The shutdown's save, marked clean: a file that cannot be replaced keeps this run's
  // last image, with any Live probe still running in it, which the next start would count
  // as a fault. So the save is tried again a few times before it gives up, and a failure
  // is always logged, with what the next start may make of it.
  void save_watchdog_at_exit();
  // One attempt: why nothing was saved, none when the image was saved.
  std::optional<std::string> try_save_watchdog(bool clean);
  // A baseline snapshot that could not be read at start: read it again; once it reads and
  // the boot recovery ran from it, Simulation mode is forced as at a start (config.json, or
  // owed in the watchdog file) before the recovery's marker may leave the snapshot, and
  // the window follows.
  void take_in_unread_snapshot();
  // A watchdog file that could not be read at start: read it again and take in its
  // records (the stricter of file and memory) once it reads.
  void take_in_unread_watchdog_file();
  void report_watchdog_save_failure(std::string text);
  void pass_write_gate(Instant now, const DecisionStep& step);
  // Brings back stock values when anything is applied; a restore that failed is tried
  // again after a delay that doubles from the poll interval up to kMaxStockRetryDelay.
  void ensure_stock(Instant now);
  // A stock restore the user asked for: a success ends the waiting of a failed one.
  std::optional<std::string> restore_stock_now();
  // The retry note as of `now`, for the published hardware status.
  std::optional<std::string> stock_retry_note(Instant now) const;
  void push(std::string_view category, std::string message, bool warning);

  std::unique_ptr<DaemonHardware> hardware_;
  DaemonState state_;
  AppConfig config_;
  SharedStatus shared_;
  RepaintHandle repaint_;
  DaemonIo io_;

  // Loop-local state.
  Instant loop_start_;
  Instant last_cycle_;
  std::optional<Instant> last_write_;  // none: the first write is not held back
  ThermalMode announced_mode_ = ThermalMode::CoolGlide;
  std::int32_t announced_cpu_mv_ = 0;
  std::int32_t announced_gpu_mv_ = 0;
  std::optional<std::string> last_hw_warning_;
  bool watchdog_save_failure_reported_ = false;
  // The boot recovery's forced Simulation has been settled (at start, or after a late read).
  bool recovery_settled_ = false;
  // A failed automatic stock restore waiting for its next attempt; reset (to no reason
  // and no delay) once a restore succeeds or none is due.
  struct StockRetry {
    std::optional<std::string> reason;   // none: nothing waits
    Instant at{};                        // the next attempt
    std::chrono::milliseconds delay{0};  // the delay that led there
  };
  StockRetry stock_retry_;
};

}  // namespace corvane
