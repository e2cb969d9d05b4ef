#include "daemon/daemon_core.h"

#include <algorithm>

#include "algo/decision_step.h"
#include "config/limits.h"
#include "core/text_format.h"
#include "daemon/algorithm_status.h"
#include "daemon/daemon_event_texts.h"
#include "daemon/telemetry_sample.h"
#include "daemon/watchdog_boot_check.h"
#include "daemon/watchdog_disk_state.h"
#include "daemon/watchdog_settlement.h"
#include "daemon/write_gate.h"

namespace corvane {
namespace {

constexpr double kMinCycleDtS = 0.1;
constexpr double kMaxCycleDtS = 10.0;

DomainReadout readout(const DomainWatchdogState& domain, const CoupledTarget& final_target,
                      std::int32_t floor_mv, std::uint32_t clock_limit_mhz, std::uint32_t max_mhz) {
  return DomainReadout{
      .pending_mv = domain.pending_mv,
      .offset_mv = final_target.offset_mv,
      .verified_stable_mv = domain.verified_stable_mv,
      .safe_floor_mv = floor_mv,
      .cap_pct = final_target.cap_pct,
      .clock_limit_mhz = clock_limit_mhz,
      .max_mhz = max_mhz,
  };
}

}  // namespace

DaemonCore::DaemonCore(std::unique_ptr<DaemonHardware> hardware, DaemonState state,
                       AppConfig config, SharedStatus shared, RepaintHandle repaint, DaemonIo io)
    : hardware_(std::move(hardware)),
      state_(std::move(state)),
      config_(std::move(config)),
      shared_(std::move(shared)),
      repaint_(std::move(repaint)),
      io_(std::move(io)) {
  loop_start_ = io_.clock->now();
  last_cycle_ = loop_start_;
  // A recovery that ran while the hardware was built was settled by the start-up.
  recovery_settled_ = hardware_->boot_recovery_forced_simulation();
}

DaemonCore::~DaemonCore() = default;

std::chrono::milliseconds DaemonCore::poll_interval() const {
  return std::chrono::milliseconds(limits::clamp_poll_interval_ms(config_.algo.poll_interval_ms));
}

void DaemonCore::push(std::string_view category, std::string message, bool warning) {
  push_event(shared_, category, std::move(message), warning, *io_.clock);
}

std::optional<std::string> DaemonCore::try_save_watchdog(bool clean) {
  take_in_unread_watchdog_file();
  if (state_.watchdog_file_unread) {
    // Nothing replaces a file before its own records are in: they may be stricter.
    return "watchdog_state.json still could not be read; it was left as it is, and this run's "
           "records were not saved";
  }
  WatchdogDiskState image = watchdog_disk_state(state_);
  if (clean) mark_clean(image);
  if (const Status saved = io_.save_watchdog(image); !saved) {
    return format("watchdog_state.json could not be saved: {}", saved.error());
  }
  return std::nullopt;
}

bool DaemonCore::save_watchdog(bool clean) {
  if (!io_.save_watchdog) return false;
  std::optional<std::string> failure = try_save_watchdog(clean);
  if (!failure) return true;
  // A file still unread is told only where this run's records are lost with it; a probe
  // step tries again at its next change.
  if (!state_.watchdog_file_unread || clean) report_watchdog_save_failure(std::move(*failure));
  return false;
}

void DaemonCore::save_watchdog_at_exit() {
  if (!io_.save_watchdog) return;
  std::optional<std::string> failure = try_save_watchdog(true);
  for (int attempt = 1; failure && attempt < kExitWatchdogSaveAttempts; ++attempt) {
    if (io_.sleep) io_.sleep(kExitWatchdogSaveRetryDelay);
    failure = try_save_watchdog(true);
  }
  if (!failure) return;
  // Told even when an earlier failure was: this one decides what the next start reads. A
  // file never read holds an earlier run's records, which the next start counts as they are.
  std::string text = format("{} (tried {} times at exit).", *failure, kExitWatchdogSaveAttempts);
  if (!state_.watchdog_file_unread) {
    text +=
        " The file keeps what it held before, so the next start may count a fault that did not "
        "happen: a probe it still shows running ended with this clean exit.";
  }
  if (io_.log_line) io_.log_line(text);
  push("WATCHDOG", std::move(text), true);
}

void DaemonCore::take_in_unread_snapshot() {
  if (io_.read_only) return;  // a read-only daemon's hardware recovers nothing
  (void)hardware_->read_snapshot_again();
  if (recovery_settled_ || !hardware_->boot_recovery_forced_simulation()) return;
  recovery_settled_ = true;
  const std::string note = hardware_->info().boot_recovery_note.value_or(
      "stock values restored; Simulation mode forced.");
  if (io_.log_line) io_.log_line(format("Boot recovery after a late read: {}", note));
  push("RECOVERY", note, true);
  // The stock values are back; none leaves stock again before the user chooses Live
  // Hardware.
  bool recorded = true;
  if (const auto error = force_simulation(config_, io_.save_config)) {
    state_.simulation_owed = true;
    std::string text = config_unsaved_text(*error);
    if (io_.log_line) io_.log_line(text);
    push("WATCHDOG", std::move(text), true);
    recorded = save_watchdog(false);
  }
  if (recorded) (void)hardware_->release_recovery_marker();
  note_simulation_forced(shared_);
}

// A save that keeps failing would otherwise fail in silence at every probe step; the
// records stay in memory and the next change tries again.
void DaemonCore::report_watchdog_save_failure(std::string text) {
  if (watchdog_save_failure_reported_) return;
  watchdog_save_failure_reported_ = true;
  if (io_.log_line) io_.log_line(text);
  push("WATCHDOG", std::move(text), true);
}

void DaemonCore::take_in_unread_watchdog_file() {
  if (!state_.watchdog_file_unread || !io_.read_watchdog) return;
  const WatchdogFileRead late = io_.read_watchdog();
  const LateReadResult taken = take_in_late_watchdog_read(late, state_);
  if (!taken.taken) return;  // still held: tried again later
  state_.watchdog_file_unread = false;
  std::string text =
      late.damage ? damaged_watchdog_log_line(late)
                  : std::string(
                        "watchdog_state.json could be read again; where its records are stricter "
                        "than this run's, they are kept.");
  if (taken.dirty_exit) {
    text +=
        " It shows an unclean exit during a probe, now counted; the next start runs in "
        "Simulation mode.";
  }
  if (io_.log_line) io_.log_line(text);
  push("WATCHDOG", std::move(text), late.damage.has_value() || taken.dirty_exit);
}

void DaemonCore::cycle() {
  // 1. Time since the previous cycle's start.
  const Instant now = io_.clock->now();
  const double dt =
      std::clamp(std::max(seconds_between(last_cycle_, now), 0.0), kMinCycleDtS, kMaxCycleDtS);
  last_cycle_ = now;

  // A watchdog file that could not be read at start is taken in before anything is
  // decided from the records; a baseline snapshot likewise, before anything is written.
  take_in_unread_watchdog_file();
  take_in_unread_snapshot();

  // 2-3. Read the machine, and the wall clock the watchdog file records.
  TelemetryReading reading = hardware_->read_telemetry();
  state_.wall_clock_unix = io_.clock->unix_seconds_or_zero();

  // 4-18. The decision.
  const DecisionStep step = run_decision_step(state_, config_, reading, static_cast<float>(dt));

  // 19-20. Status, and the watchdog file when a probe changed a record.
  AlgorithmStatus status = build_algorithm_status(state_, step);
  if (step.watchdog_changed()) save_watchdog(false);

  // 21. Hardware.
  pass_write_gate(now, step);

  // 22. The published sample: the reading, judged against the targets, with the cycle's
  // control state.
  const TuningConfig& tuning = config_.tuning;
  const SampleControl control{
      .cpu = readout(state_.cpu_domain, step.cpu, step.cpu_floor_mv, step.cpu_clock_limit_mhz,
                     state_.cpu_base_mhz),
      .gpu = readout(state_.gpu_domain, step.gpu, step.gpu_floor_mv, step.gpu_clock_limit_mhz,
                     state_.gpu_max_mhz),
      .clock_gain_valid = step.clock_gain.valid,
      .clock_gain_pct = step.clock_gain.pct,
      .cpu_slope_c_per_s = state_.filter.cpu_slope_c_per_s,
      .gpu_slope_c_per_s = state_.filter.gpu_slope_c_per_s,
      .throttle_free_pct = state_.throttle_free_ema_pct,
      .thermal_mode = state_.mode,
  };
  TelemetrySample sample = make_telemetry_sample(
      std::move(reading),
      {tuning.control_mode, tuning.policy, tuning.target_cpu_temp_c, tuning.target_gpu_temp_c},
      control);

  // 23. What changed.
  if (state_.mode != announced_mode_) {
    const bool hot =
        state_.mode == ThermalMode::ThermalClamp || state_.mode == ThermalMode::EmergencyCool;
    push("MODE",
         mode_transition_text(announced_mode_, state_.mode, sample.cpu_temp_c, step.cpu,
                              sample.gpu_temp_c, step.gpu),
         hot);
    announced_mode_ = state_.mode;
  }
  if (step.cpu.offset_mv != announced_cpu_mv_ || step.gpu.offset_mv != announced_gpu_mv_) {
    push("UNDERVOLT", undervolt_text(step.cpu, step.gpu), false);
    announced_cpu_mv_ = step.cpu.offset_mv;
    announced_gpu_mv_ = step.gpu.offset_mv;
  }

  // 24. Publish (the hardware copy is made outside the lock) and wake the window, also
  // when a poisoned lock kept the status from being published.
  HardwareInfo info = hardware_->info();
  info.stock_retry_note = stock_retry_note(now);
  publish_cycle(shared_, std::move(sample), std::move(info), std::move(status));
  repaint_.request_repaint();
}

void DaemonCore::pass_write_gate(Instant now, const DecisionStep& step) {
  const TuningConfig& tuning = config_.tuning;
  const GateAction action =
      write_gate({tuning.control_mode, state_.mode, config_.algo.boot_grace_seconds, loop_start_,
                  last_write_, now});
  if (action != GateAction::EnsureStock) {
    // Live Hardware makes no automatic restore: nothing waits for a next attempt.
    stock_retry_ = {};
  }
  switch (action) {
    case GateAction::Write: {
      HardwareWrite write;
      write.enabled = true;
      write.cpu_offset_mv = step.cpu.offset_mv;
      write.cpu_cap_pct = step.cpu.cap_pct;
      write.gpu_clock_limit_mhz = step.gpu_clock_limit_mhz;
      write.tctl_temp_c = tctl_limit(state_.mode, tuning.target_cpu_temp_c);
      std::optional<std::string> warning = hardware_->apply(write);
      last_write_ = now;
      if (warning) {
        if (!last_hw_warning_ || *last_hw_warning_ != *warning) push("HARDWARE", *warning, true);
        last_hw_warning_ = std::move(warning);
      } else {
        last_hw_warning_.reset();
      }
      break;
    }
    case GateAction::EnsureStock: ensure_stock(now); break;
    case GateAction::Hold: break;
  }
}

void DaemonCore::ensure_stock(Instant now) {
  if (stock_retry_.reason && now < stock_retry_.at) return;
  std::optional<std::string> warning =
      hardware_->apply(HardwareWrite{false, 0, 100.0f, 0, std::nullopt});
  if (!warning) {
    stock_retry_ = {};
    return;
  }
  // Each attempt may run ryzenadj (up to seconds) and rewrite files: a restore that
  // cannot succeed must not run every cycle.
  stock_retry_.delay = stock_retry_.delay.count() == 0
                           ? poll_interval()
                           : std::min(stock_retry_.delay * 2, kMaxStockRetryDelay);
  stock_retry_.at = now + stock_retry_.delay;
  stock_retry_.reason = std::move(warning);
}

std::optional<std::string> DaemonCore::restore_stock_now() {
  std::optional<std::string> warning = hardware_->restore_stock();
  if (!warning) {
    stock_retry_ = {};
  }
  return warning;
}

std::optional<std::string> DaemonCore::stock_retry_note(Instant now) const {
  if (!stock_retry_.reason) return std::nullopt;
  const auto left =
      std::chrono::ceil<std::chrono::seconds>(std::max(stock_retry_.at - now, Duration{0}));
  return format("Stock restore failed: {}. Next attempt in {} s.", *stock_retry_.reason,
                left.count());
}

void DaemonCore::restore_after_channel_closed() { (void)hardware_->restore_stock(); }

void DaemonCore::stop_after_failure(std::string_view what) noexcept {
  try {
    std::optional<std::string> warning;
    try {
      warning = hardware_->restore_stock();
    } catch (const std::exception& e) {
      warning = e.what();
    } catch (...) {
      warning = "unknown failure";
    }
    std::string text =
        warning
            ? format("Daemon stopped after an internal error ({}); stock restore warning: {}", what,
                     *warning)
            : format("Daemon stopped after an internal error ({}); stock values restored.", what);
    if (io_.log_line) io_.log_line(text);
    push("DAEMON", std::move(text), true);
  } catch (...) {
    // Nothing more can be done here; destroying the hardware still restores stock.
  }
}

}  // namespace corvane
