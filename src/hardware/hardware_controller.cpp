#include "hardware/hardware_controller.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include "config/limits.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "hardware/nvml_controller.h"
#include "hardware/power_plan.h"
#include "hardware/ryzenadj_bridge.h"
#include "hardware/system_probe.h"
#include "hardware/telemetry_sampler.h"
#include "hardware/wmi_temp_worker.h"
#include "platform/kept_file.h"

namespace corvane {
namespace {

constexpr const char* kGpuResetNotRun =
    "GPU clock lock reset not run: NVML is not available; a locked clock range may still be in "
    "force.";

using Warnings = std::vector<std::string>;

std::string join_warnings(const Warnings& warnings) {
  std::string joined;
  for (const std::string& w : warnings) {
    if (!joined.empty()) joined += " | ";
    joined += w;
  }
  return joined;
}

std::string gpu_reset_failure_text(nvml::Return code) {
  if (code == nvml::kErrorNoPermission) {
    return NvmlError{NvmlError::Kind::ElevationRequired,
                     "nvmlDeviceResetGpuLockedClocks returned NVML_ERROR_NO_PERMISSION"}
        .text();
  }
  return NvmlError::call_failed("nvmlDeviceResetGpuLockedClocks", code).text();
}

bool reset_succeeded(nvml::Return code) {
  return code == nvml::kSuccess || code == nvml::kErrorNotSupported;
}

// Whether the file already records every flag (and the stock values) held in memory.
bool disk_covers(const BaselineSnapshot& disk, const BaselineSnapshot& memory) {
  return (!memory.active_override || disk.active_override) &&
         (!memory.gpu_locked || disk.gpu_locked) &&
         (!memory.ryzenadj_applied || disk.ryzenadj_applied) &&
         (!memory.power_baselines || disk.power_baselines == memory.power_baselines);
}

// What a damaged snapshot leaves unrestored, and the resets that worked without it:
// "the GPU clock lock and ryzenadj were reset", naming only those that ran and worked.
constexpr const char* kPlanNotRestoredText =
    "the Windows power plan's processor settings were not restored (check them in the power "
    "options)";

std::string resets_done_text(bool gpu, bool ryzenadj) {
  if (gpu && ryzenadj) return "; the GPU clock lock and ryzenadj were reset";
  if (gpu) return "; the GPU clock lock was reset";
  if (ryzenadj) return "; ryzenadj was reset";
  return "";
}

// 2100-01-01T00:00:00Z: no time this program wrote lies beyond it.
constexpr std::uint64_t kLatestPlausibleUnix = 4102444800;

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// When the machine started, in Unix seconds: now less the time since it started.
std::optional<std::uint64_t> boot_time_unix(SystemProbe& system, const Clock& clock) {
  const auto uptime = system.uptime();
  const std::int64_t now = clock.unix_seconds();
  if (!uptime || now <= 0) return std::nullopt;
  const auto up_s = std::chrono::duration_cast<std::chrono::seconds>(*uptime).count();
  if (up_s < 0 || up_s > now) return std::nullopt;
  return static_cast<std::uint64_t>(now - up_s);
}

// Why the stock values baseline_snapshot.json holds must not be written now, checked
// against the scheme that is active (`active`: none when it could not be read).
// `dropped`: the record is not one this program made for that scheme and is forgotten
// (it would be refused at every start); otherwise it is kept for another try.
struct BaselineRefusal {
  std::string text;
  bool dropped = false;
};

std::optional<BaselineRefusal> recorded_baseline_refusal(const BaselineSnapshot& snapshot,
                                                         const std::optional<Guid>& active) {
  if (!active) {
    return BaselineRefusal{
        "Power plan recovery skipped: the active scheme could not be read; the recorded stock "
        "plan values were not written back",
        false};
  }
  auto problem =
      recorded_baseline_problem(*snapshot.power_baselines, snapshot.scheme_guid_str, *active);
  if (!problem) return std::nullopt;
  return BaselineRefusal{std::move(*problem), true};
}

}  // namespace

struct HardwareController::State {
  State(const AppConfig& config, HardwareServices services_in, ControllerAccess access_in);

  HardwareServices services;
  ControllerAccess access;
  std::string cpu_name;
  std::shared_ptr<WmiTempWorker> wmi_worker;
  SamplerState sampler;
  RyzenAdjBridge ryzenadj;
  BaselineSnapshot snapshot;
  BaselineSnapshot on_disk;  // what the snapshot file is known to hold
  HardwareInfo info;
  std::optional<NvmlController> nvml;
  PowerPlanState power_plan;
  // "Power plan unavailable: ..." when the system lacks a power-management function: the
  // plan is then never read or written.
  std::optional<std::string> plan_unavailable;
  std::optional<Guid> active_scheme_at_start;  // none when it could not be read
  bool boot_recovery_forced_simulation = false;
  std::optional<std::uint64_t> boot_time;  // this boot's start, read once
  // What keeps the stored record from being this controller's to use and replace. They
  // cannot meet: a damaged or unread file records no stock values known to this run.
  enum class RecordHold {
    None,
    // It is there but could not be read (another program holds it open): nothing is known
    // of it, nothing replaces it, and no value that needs a stock record is written. It is
    // read again before every decision and restore (and at each daemon cycle); once it
    // reads, what a start does with it is done then (`record_damage` says why meanwhile).
    Unread,
    // It could not be read and is left in place for the next start (RestoreOnce):
    // nothing may replace it, and every restore reports it (`record_damage` says why).
    DamagedLeft,
    // The stock plan values it records could not be checked against the active scheme
    // (that could not be read): they stay recorded, with the marker; no capture may take
    // the plan's present values for stock meanwhile and no cap is written, and every
    // restore and decision tries again before anything else touches the plan.
    PlanUnchecked,
  };
  RecordHold record_hold = RecordHold::None;
  std::string record_damage;
  // The boot recovery ran: the file keeps its marker until the caller has the Simulation
  // mode it forces on disk (release_recovery_marker), so that a run killed in between
  // leaves the one or the other, and the next start recovers (and forces it) again.
  bool marker_held = false;

  bool writable() const { return access != ControllerAccess::ReadOnly; }
  bool anything_applied() const {
    return snapshot.active_override || power_plan.needs_restore() ||
           (nvml && nvml->clocks_locked()) || ryzenadj.applied;
  }
  ToolGate tool_gate() const {
    return ToolGate{info.elevated, services.security, services.child_environment};
  }
  void refresh_ryzenadj_info() {
    info.ryzenadj_configured = ryzenadj_configured(ryzenadj);
    info.ryzenadj_verified = ryzenadj_verified(ryzenadj, services.files, tool_gate());
  }

  // The record as the file is to hold it: the snapshot, with a held marker.
  BaselineSnapshot record() const;
  Status save_snapshot();
  // Saves only when the record differs from the file apart from its time stamp.
  Status save_snapshot_if_changed();
  void clear_marks_of_earlier_boot();
  bool record_before_write(std::string& failure);
  std::optional<bool> announce(bool BaselineSnapshot::*flag, std::string_view what,
                               Warnings& warnings);
  void report_plan_failure(const PowerPlanError& error, Warnings& warnings);
  void reset_gpu_lock(Warnings& warnings);
  void reset_ryzenadj_value(Warnings& warnings);
  bool write_back_recorded_plan(const std::optional<Guid>& active, Warnings& warnings);
  void retry_unchecked_plan(Warnings& warnings);
  std::optional<std::string> finish(const Warnings& warnings);
  void take_stored(SnapshotRead stored);
  bool read_record_again();
  std::string unread_text() const;
  void run_boot_recovery();
  void run_damaged_snapshot_recovery(const std::string& damage);
  std::optional<std::string> restore_stock();
  std::optional<std::string> apply(std::int32_t cpu_offset_mv, float cpu_cap_pct,
                                   std::uint32_t gpu_clock_limit_mhz, bool tctl_enabled,
                                   std::uint32_t tctl_temp_c);
  // `may_cap`: the marker is on disk and the stock plan values are known.
  void apply_cpu_cap(float cpu_cap_pct, bool may_cap, Warnings& warnings);
  void apply_gpu_limit(std::uint32_t gpu_clock_limit_mhz, Warnings& warnings);
  void apply_ryzenadj(std::int32_t cpu_offset_mv, bool tctl_enabled, std::uint32_t tctl_temp_c,
                      Warnings& warnings);
};

HardwareController::State::State(const AppConfig& config, HardwareServices services_in,
                                 ControllerAccess access_in)
    : services(std::move(services_in)), access(access_in) {
  info.elevated = process_elevated(services.system);
  cpu_name = read_processor_name(services.registry);
  const CpuClocks clocks = read_cpu_clocks(services.system);
  sampler.cpu_max_mhz = clocks.ok ? clocks.max_mhz : 0;

  wmi_worker = std::make_shared<WmiTempWorker>(WmiWorkerServices{
      &services.processes, &services.clock,
      find_powershell(services.system.system_directory(), services.files),
      services.powershell_timeout, services.start_thread, services.child_environment});
  sampler.system_times = services.system.system_times();
  kick_wmi_temperature(wmi_worker, 0.0f);

  NvmlBinding binding = bind_nvml(services.libraries, services.environment, services.files);
  if (auto* bound = std::get_if<NvmlController>(&binding)) nvml.emplace(std::move(*bound));

  if (auto missing = services.power.missing_functions()) {
    plan_unavailable = format("Power plan unavailable: {}", *missing);
  }
  if (!plan_unavailable) {
    const auto active = get_active_scheme(services.power);
    if (active.ok()) active_scheme_at_start = active.value();
  }
  info.powrprof_available = active_scheme_at_start.has_value();

  ryzenadj.path = config.system.ryzenadj_path;
  ryzenadj.enabled = config.system.ryzenadj_enabled;

  info.cpu_name = cpu_name;
  info.gpu_name = nvml ? nvml->name() : kNoNvmlGpuName;
  info.gpu_max_mhz = nvml ? nvml->max_graphics_mhz() : 0;
  info.cpu_max_mhz = sampler.cpu_max_mhz;
  info.nvml_loaded = nvml.has_value();
  info.nvml_write_permitted = info.elevated && nvml && nvml->can_lock_clocks();
  info.powrprof_write_permitted = info.elevated && info.powrprof_available;
  refresh_ryzenadj_info();

  boot_time = boot_time_unix(services.system, services.clock);
  take_stored(services.snapshots->read());
}

// What a start does with the stored snapshot: recover from it, or from its damage; one
// that could not be read waits for a later read.
void HardwareController::State::take_stored(SnapshotRead stored) {
  snapshot = std::move(stored.snapshot);
  on_disk = snapshot;
  if (!writable()) return;
  if (stored.unread) {
    record_hold = RecordHold::Unread;
    record_damage = std::move(*stored.damage);
    if (services.log_line) {
      services.log_line(
          format("baseline_snapshot.json could not be read ({}); it was left as it is and is read "
                 "again. Until it reads, no hardware value that needs its stock record is changed.",
                 record_damage));
    }
    return;
  }
  if (stored.damage) {
    run_damaged_snapshot_recovery(*stored.damage);
    return;
  }
  clear_marks_of_earlier_boot();
  if (snapshot.active_override) run_boot_recovery();
}

// An unread file, read again. True once it could be taken (the boot recovery may have
// run from it then).
bool HardwareController::State::read_record_again() {
  if (record_hold != RecordHold::Unread) return false;
  SnapshotRead stored = services.snapshots->read();
  if (stored.unread) {
    record_damage = std::move(*stored.damage);
    return false;
  }
  record_hold = RecordHold::None;
  if (services.log_line) services.log_line("baseline_snapshot.json could be read again.");
  take_stored(std::move(stored));
  return true;
}

std::string HardwareController::State::unread_text() const {
  return format(
      "baseline_snapshot.json could not be read ({}), so the stock values it may record are "
      "not known: no hardware value was changed, and the file was left as it is",
      record_damage);
}

BaselineSnapshot HardwareController::State::record() const {
  BaselineSnapshot out = snapshot;
  if (marker_held) out.active_override = true;
  return out;
}

Status HardwareController::State::save_snapshot() {
  if (record_hold == RecordHold::Unread) return make_error(unread_text());
  if (record_hold == RecordHold::DamagedLeft) {
    return make_error(
        "baseline_snapshot.json is damaged and left in place for the next start; it was not "
        "overwritten");
  }
  snapshot.timestamp_unix = services.clock.unix_seconds_or_zero();
  // Whatever marks the file holds now belong to this boot: those of an earlier one were
  // cleared when the controller was built.
  if (boot_time) snapshot.boot_time_unix = boot_time;
  const BaselineSnapshot out = record();
  Status saved = services.snapshots->save(out);
  if (saved.ok()) on_disk = out;
  return saved;
}

Status HardwareController::State::save_snapshot_if_changed() {
  if (boot_time) snapshot.boot_time_unix = boot_time;
  if (same_record(on_disk, record())) return ok_status();
  return save_snapshot();
}

// A GPU clock lock and a ryzenadj value do not survive a restart of the machine: marks
// written in an earlier boot describe nothing still in force, and resetting them (with
// NVML or ryzenadj perhaps missing) could fail at every start for ever. They are dropped
// without a hardware write. The boot counts as earlier only when both starts are known,
// they differ, and this boot began after the file was last written; the tolerance
// covers reading the two clocks at slightly different moments and small corrections of
// the wall clock.
void HardwareController::State::clear_marks_of_earlier_boot() {
  if (!boot_time || !snapshot.boot_time_unix) return;
  if (!snapshot.gpu_locked && !snapshot.ryzenadj_applied) return;
  // A time no file of this program can hold (after now, or past the year 2100) says
  // nothing about the boot that wrote it: the marks stay.
  const std::uint64_t latest =
      std::min(services.clock.unix_seconds_or_zero(), kLatestPlausibleUnix);
  const auto plausible = [&](std::uint64_t t) {
    return t <= add_saturating(latest, kBootTimeToleranceSeconds);
  };
  if (!plausible(snapshot.timestamp_unix) || !plausible(*snapshot.boot_time_unix)) return;
  const bool earlier_boot =
      !same_boot(*boot_time, *snapshot.boot_time_unix) &&
      *boot_time > add_saturating(snapshot.timestamp_unix, kBootTimeToleranceSeconds);
  if (!earlier_boot) return;
  const char* what = snapshot.gpu_locked && snapshot.ryzenadj_applied
                         ? "GPU clock lock and ryzenadj marks"
                     : snapshot.gpu_locked ? "GPU clock lock mark"
                                           : "ryzenadj mark";
  snapshot.gpu_locked = false;
  snapshot.ryzenadj_applied = false;
  // The stock plan values outlive a restart: with them the boot recovery still runs.
  if (!snapshot.power_baselines) snapshot.active_override = false;
  const Status saved = save_snapshot();
  if (services.log_line) {
    services.log_line(format(
        "Cleared the {} of an earlier boot from baseline_snapshot.json without a hardware write "
        "(a restart of the machine ends them){}",
        what,
        saved.ok() ? std::string(".") : format("; saving the file failed: {}", saved.error())));
  }
}

// Before a value leaves stock the file must say so: a crash in between then still
// leads to a restore at the next start.
bool HardwareController::State::record_before_write(std::string& failure) {
  if (disk_covers(on_disk, snapshot)) return true;
  Status saved = save_snapshot();
  if (saved.ok()) return true;
  failure = saved.error();
  return false;
}

// Sets a flag of the snapshot and makes sure the file holds it before the write it
// announces. Returns the flag's earlier value; none (flag as it was, warning added)
// when the file could not be written, and the write must not happen.
std::optional<bool> HardwareController::State::announce(bool BaselineSnapshot::*flag,
                                                        std::string_view what, Warnings& warnings) {
  const bool was = snapshot.*flag;
  snapshot.*flag = true;
  std::string failure;
  if (record_before_write(failure)) return was;
  snapshot.*flag = was;
  warnings.push_back(format("Baseline snapshot could not be saved, so {}: {}", what, failure));
  return std::nullopt;
}

// A refused plan write (or read) as apply reports it: an elevation request without its
// prefix, which also withdraws the write permission.
void HardwareController::State::report_plan_failure(const PowerPlanError& error,
                                                    Warnings& warnings) {
  if (error.kind == PowerPlanError::Kind::ElevationRequired) {
    info.powrprof_write_permitted = false;
    warnings.push_back(error.message);
  } else {
    warnings.push_back(error.text());
  }
}

// Resets the GPU clock lock, this controller's own or one an earlier run left; the
// file's flag is cleared only when that worked.
void HardwareController::State::reset_gpu_lock(Warnings& warnings) {
  if (!nvml) {
    warnings.push_back(kGpuResetNotRun);
    return;
  }
  const nvml::Return code = nvml->clocks_locked() ? nvml->reset_locked_clocks()
                                                  : nvml->reset_locked_clocks_unconditionally();
  if (reset_succeeded(code)) {
    snapshot.gpu_locked = false;
  } else {
    warnings.push_back(gpu_reset_failure_text(code));
  }
}

// Sends ryzenadj's stock count; the file's flag is cleared only when that worked.
void HardwareController::State::reset_ryzenadj_value(Warnings& warnings) {
  const RyzenAdjRun reset = reset_ryzenadj(ryzenadj, services.processes, services.files,
                                           tool_gate(), services.ryzenadj_timeout);
  if (reset.ok()) {
    snapshot.ryzenadj_applied = false;
  } else {
    warnings.push_back(*reset.error);
  }
}

// Writes back the stock plan values the file records, once they are checked against the
// active scheme (`active`: none when it could not be read). A record that is not this
// program's for that scheme is dropped. False while they are still to be written: not
// checked yet, or a write that failed (they are then this run's baseline, which every
// restore writes again: a fresh capture would read the values the previous run left
// behind and take them for stock).
bool HardwareController::State::write_back_recorded_plan(const std::optional<Guid>& active,
                                                         Warnings& warnings) {
  record_hold = RecordHold::None;
  if (auto refused = recorded_baseline_refusal(snapshot, active)) {
    warnings.push_back(refused->text);
    if (refused->dropped) {
      snapshot.power_baselines.reset();
      return true;
    }
    record_hold = RecordHold::PlanUnchecked;
    return false;
  }
  if (auto failed = write_power_baseline(services.power, *snapshot.power_baselines)) {
    warnings.push_back(failed->text());
    power_plan.baseline = snapshot.power_baselines;
    power_plan.partially_written = true;
    return false;
  }
  return true;
}

// The recorded stock plan values could not be checked at start: again, with the active
// scheme as it reads now.
void HardwareController::State::retry_unchecked_plan(Warnings& warnings) {
  std::optional<Guid> active;
  if (const auto read = get_active_scheme(services.power); read.ok()) active = read.value();
  (void)write_back_recorded_plan(active, warnings);
}

std::optional<std::string> HardwareController::State::finish(const Warnings& warnings) {
  if (warnings.empty()) {
    info.last_hw_note.reset();
    return std::nullopt;
  }
  info.last_hw_note = join_warnings(warnings);
  return info.last_hw_note;
}

// The previous run did not restore stock before it ended. Each flag is cleared only
// when its own restore worked, so a failed one is tried again (and the next start
// still knows about it).
void HardwareController::State::run_boot_recovery() {
  Warnings warnings;
  bool plan_restored = true;
  if (snapshot.power_baselines && plan_unavailable) {
    // Without the functions no run on this system can have changed the plan either.
    warnings.push_back(
        format("{}; the recorded stock plan values were not written back", *plan_unavailable));
  } else if (snapshot.power_baselines) {
    plan_restored = write_back_recorded_plan(active_scheme_at_start, warnings);
  }
  if (snapshot.gpu_locked) reset_gpu_lock(warnings);
  if (snapshot.ryzenadj_applied) reset_ryzenadj_value(warnings);
  if (plan_restored && !snapshot.gpu_locked && !snapshot.ryzenadj_applied) {
    snapshot.active_override = false;
  }
  // The marker is the evidence of the unclean exit: it stays in the file until the forced
  // Simulation mode is on disk. What else the recovery changed is saved now. A failure
  // here changes nothing: the next start tries again. A recovery that changed nothing
  // leaves the file as it is.
  marker_held = true;
  (void)save_snapshot_if_changed();

  info.boot_recovery_triggered = true;
  boot_recovery_forced_simulation = true;
  info.boot_recovery_note =
      warnings.empty()
          ? std::string(kDetectedUncleanExitNote)
          : format(
                "Boot recovery attempted stock restore with warnings ({}); Simulation mode "
                "forced.",
                join_warnings(warnings));
}

// The stored snapshot could not be read, so neither whether the previous run left the
// hardware off stock nor the stock plan values are known. What can be put back without
// them is: the GPU clock lock and the ryzenadj value (both reset to the driver's and the
// tool's own stock). The plan's processor settings cannot be, and a later capture could
// take capped values for stock: the user is told, and this run stays in Simulation. A
// run that ends at once leaves the damaged file for the start that can do both.
void HardwareController::State::run_damaged_snapshot_recovery(const std::string& damage) {
  std::string where = "left in place for the next start";
  if (access == ControllerAccess::RestoreOnce) {
    record_hold = RecordHold::DamagedLeft;
    record_damage = damage;
  } else {
    where = kept_aside_text(services.snapshots->keep_damaged());
    if (services.log_line) {
      services.log_line(
          format("baseline_snapshot.json is damaged ({}); {}. The recorded stock values could not "
                 "be read; Simulation mode forced.",
                 damage, where));
    }
  }

  Warnings warnings;
  bool gpu_reset = false;
  bool ryzenadj_reset = false;
  if (nvml) {
    snapshot.gpu_locked = true;  // cleared by a reset that worked
    reset_gpu_lock(warnings);
    gpu_reset = !snapshot.gpu_locked;
  }
  if (usable_ryzenadj_path(ryzenadj, services.files)) {
    snapshot.ryzenadj_applied = true;
    reset_ryzenadj_value(warnings);
    ryzenadj_reset = !snapshot.ryzenadj_applied;
  }
  // A reset that failed stays marked, so the next start tries it again. Whether the plan
  // was left off stock is unknown: the file says it may be until a restore of this run
  // clears the mark, so a crash before then still brings a recovery (and Simulation) at
  // the next start. This save replaces the damaged file, of which a copy was kept: at no
  // moment is there no snapshot at all.
  snapshot.active_override = true;
  (void)save_snapshot();

  info.boot_recovery_triggered = true;
  boot_recovery_forced_simulation = true;
  std::string note = format(
      "baseline_snapshot.json was damaged ({}), so the recorded stock values could not be read: "
      "{}{}. Simulation mode forced.",
      where, kPlanNotRestoredText, resets_done_text(gpu_reset, ryzenadj_reset));
  if (!warnings.empty()) note += format(" Warnings: {}", join_warnings(warnings));
  info.boot_recovery_note = std::move(note);
}

std::optional<std::string> HardwareController::State::restore_stock() {
  if (!writable()) return std::string(kReadOnlyControllerNote);
  (void)read_record_again();
  Warnings warnings;
  if (record_hold == RecordHold::Unread) warnings.push_back(unread_text());
  if (record_hold == RecordHold::DamagedLeft) {
    warnings.push_back(format(
        "baseline_snapshot.json is damaged ({}), so the recorded stock values could not be read: "
        "{}. The file was left in place; the next start runs in Simulation mode and shows this.",
        record_damage, kPlanNotRestoredText));
  }

  // Power plan: only when this run may have changed it (or inherited a failed restore).
  if (power_plan.needs_restore() && !plan_unavailable) {
    if (auto failed = restore_power_plan(services.power, power_plan)) {
      warnings.push_back(failed->text());
    } else if (snapshot.power_baselines) {
      // The scheme just written back and activated is the one this run captured.
      std::optional<Guid> active = active_scheme_at_start;
      if (power_plan.baseline) {
        const auto kept = parse_scheme_guid(power_plan.baseline->scheme_guid_str);
        if (kept.ok()) active = kept.value();
      }
      if (auto refused = recorded_baseline_refusal(snapshot, active)) {
        if (refused->dropped) snapshot.power_baselines.reset();
        warnings.push_back(refused->text);
      } else if (auto again = write_power_baseline(services.power, *snapshot.power_baselines)) {
        warnings.push_back(again->text());
        power_plan.partially_written = true;
      }
    }
  } else if (record_hold == RecordHold::PlanUnchecked) {
    retry_unchecked_plan(warnings);
  }

  // GPU: a lock of this run, or one the file says an earlier run left.
  if ((nvml && nvml->clocks_locked()) || snapshot.gpu_locked) reset_gpu_lock(warnings);
  if (ryzenadj.applied || snapshot.ryzenadj_applied) reset_ryzenadj_value(warnings);

  snapshot.active_override = power_plan.needs_restore() ||
                             record_hold == RecordHold::PlanUnchecked || snapshot.gpu_locked ||
                             (nvml && nvml->clocks_locked()) || snapshot.ryzenadj_applied ||
                             ryzenadj.applied;
  // A restore that changed nothing leaves the file as it is: neither one that keeps
  // failing nor the clean exit of a run that held stock rewrites it for its time stamp. A
  // damaged file left for the next start, or one still unread, is not replaced at all.
  if (record_hold != RecordHold::DamagedLeft && record_hold != RecordHold::Unread) {
    const Status saved = save_snapshot_if_changed();
    if (!saved.ok()) warnings.push_back(saved.error());
  }
  return finish(warnings);
}

std::optional<std::string> HardwareController::State::apply(std::int32_t cpu_offset_mv,
                                                            float cpu_cap_pct,
                                                            std::uint32_t gpu_clock_limit_mhz,
                                                            bool tctl_enabled,
                                                            std::uint32_t tctl_temp_c) {
  if (!writable()) return std::string(kReadOnlyControllerNote);
  const bool recovered_before = boot_recovery_forced_simulation;
  (void)read_record_again();
  Warnings warnings;
  // A recovery that ran from a file read only now forces Simulation before anything else
  // is written: the caller learns of it and decides again.
  if (boot_recovery_forced_simulation && !recovered_before) return finish(warnings);
  // Nothing leaves stock while the stock record cannot be read: a capture now could take
  // values an earlier run left behind for stock. This run has applied nothing meanwhile.
  if (record_hold == RecordHold::Unread) {
    warnings.push_back(unread_text());
    return finish(warnings);
  }

  // Write-ahead: the stock plan and the marker reach the file before any write. Stock
  // values the file records that still wait to be checked are tried first, and stay the
  // stock values until they are written back.
  if (record_hold == RecordHold::PlanUnchecked) retry_unchecked_plan(warnings);
  const bool plan_open = record_hold != RecordHold::PlanUnchecked;
  if (plan_unavailable) {
    warnings.push_back(*plan_unavailable);
  } else if (plan_open) {
    if (const auto baseline = capture_power_baseline(services.power, power_plan); baseline.ok()) {
      snapshot.scheme_guid_str = baseline.value().scheme_guid_str;
      snapshot.power_baselines = baseline.value();
    } else {
      report_plan_failure(baseline.error(), warnings);
    }
  }
  snapshot.active_override = true;
  // A decision that changes nothing in the record leaves the file as it is.
  const Status marker = save_snapshot_if_changed();
  const bool marker_recorded = marker.ok() || disk_covers(on_disk, snapshot);
  if (!marker_recorded) {
    warnings.push_back(
        format("Baseline snapshot could not be saved, so no hardware value was changed: {}",
               marker.error()));
  }

  apply_cpu_cap(cpu_cap_pct, marker_recorded && plan_open, warnings);
  if (marker_recorded) {
    apply_gpu_limit(gpu_clock_limit_mhz, warnings);
    apply_ryzenadj(cpu_offset_mv, tctl_enabled, tctl_temp_c, warnings);
  } else {
    // Only the ways back to stock remain open.
    apply_gpu_limit(0, warnings);
    apply_ryzenadj(0, false, 0, warnings);
  }

  (void)save_snapshot_if_changed();  // the marker is already on disk; a failure is harmless
  return finish(warnings);
}

void HardwareController::State::apply_cpu_cap(float cpu_cap_pct, bool may_cap, Warnings& warnings) {
  if (plan_unavailable) return;  // already reported by apply
  const float cap = num::clamp_or(cpu_cap_pct, limits::kClockCapPct, limits::kClockCapPct.min);
  if (cap >= 99.5f) {
    if (power_plan.needs_restore()) {
      if (auto failed = restore_power_plan(services.power, power_plan)) {
        warnings.push_back(failed->text());
      }
    }
    return;
  }
  if (!may_cap) return;
  const auto baseline = capture_power_baseline(services.power, power_plan);
  if (!baseline.ok()) {
    report_plan_failure(baseline.error(), warnings);
    return;
  }
  const std::uint32_t throttle_pct = std::clamp<std::uint32_t>(num::round_u32(cap), 30, 100);
  const std::uint32_t cpu_max = sampler.cpu_max_mhz;
  const std::uint32_t freq_mhz =
      cpu_max == 0 ? 0
                   : std::min(std::max(num::round_u32(std::max(cap, 30.0f) / 100.0f *
                                                      static_cast<float>(cpu_max)),
                                       800u),
                              cpu_max);
  if (power_plan.applied && power_plan.last_throttle_pct == throttle_pct &&
      power_plan.last_freq_mhz == freq_mhz) {
    info.powrprof_write_permitted = true;
    return;
  }
  bool wrote_any = false;
  if (auto failed =
          write_cpu_cap(services.power, baseline.value(), throttle_pct, freq_mhz, wrote_any)) {
    if (wrote_any) {
      // Half written: the next restore must put the whole baseline back, and the next
      // cap must be written again even when it equals the last one.
      power_plan.partially_written = true;
      power_plan.last_throttle_pct.reset();
      power_plan.last_freq_mhz.reset();
    }
    report_plan_failure(*failed, warnings);
    return;
  }
  power_plan.last_throttle_pct = throttle_pct;
  power_plan.last_freq_mhz = freq_mhz;
  power_plan.applied = true;
  power_plan.partially_written = false;
  info.powrprof_write_permitted = true;
}

void HardwareController::State::apply_gpu_limit(std::uint32_t gpu_clock_limit_mhz,
                                                Warnings& warnings) {
  if (!nvml) return;
  const std::uint32_t max = nvml->max_graphics_mhz();
  // 1 <= limit < max, or any limit while the maximum is unknown (unsigned wrap).
  if (gpu_clock_limit_mhz - 1 < max - 1) {
    const ClockRange range{210, std::max<std::uint32_t>(gpu_clock_limit_mhz, 600)};
    if (!nvml->would_lock(range)) {
      if (nvml->clocks_locked()) {  // the same range is in force already
        info.nvml_write_permitted = true;
        snapshot.gpu_locked = true;
      }
      return;  // otherwise the driver offers no locked clocks: nothing to do
    }
    const auto was_recorded =
        announce(&BaselineSnapshot::gpu_locked, "the GPU clocks were not locked", warnings);
    if (!was_recorded) return;
    const auto code = nvml->set_locked_clocks(range);
    if (code && *code == nvml::kSuccess) {
      info.nvml_write_permitted = true;
      return;
    }
    snapshot.gpu_locked = *was_recorded;  // the driver changed nothing
    if (!code || *code == nvml::kErrorNotSupported) return;
    if (*code == nvml::kErrorNoPermission) {
      info.nvml_write_permitted = false;
      warnings.push_back("nvmlDeviceSetGpuLockedClocks returned NVML_ERROR_NO_PERMISSION");
    } else {
      warnings.push_back(NvmlError::call_failed("nvmlDeviceSetGpuLockedClocks", *code).text());
    }
    return;
  }
  if (nvml->clocks_locked()) reset_gpu_lock(warnings);
}

void HardwareController::State::apply_ryzenadj(std::int32_t cpu_offset_mv, bool tctl_enabled,
                                               std::uint32_t tctl_temp_c, Warnings& warnings) {
  const auto path = usable_ryzenadj_path(ryzenadj, services.files);
  if (!path) return;
  if (cpu_offset_mv < 0 || tctl_enabled) {
    const std::int32_t co_value = cpu_offset_mv < 0 ? std::max(cpu_offset_mv, -30) : 0;
    if (ryzenadj.applied && !tctl_enabled && ryzenadj.last_co == co_value) {
      snapshot.ryzenadj_applied = true;
      return;
    }
    const auto was_recorded =
        announce(&BaselineSnapshot::ryzenadj_applied, "ryzenadj.exe was not run", warnings);
    if (!was_recorded) return;
    std::vector<std::string> arguments{ryzenadj_coall_argument(co_value)};
    if (tctl_enabled) arguments.push_back(ryzenadj_tctl_argument(tctl_temp_c));
    const RyzenAdjRun run =
        run_ryzenadj(services.processes, *path, arguments, tool_gate(), services.ryzenadj_timeout);
    if (run.ok()) {
      ryzenadj.applied = true;
      ryzenadj.last_co = co_value;
      return;
    }
    // A tool that ran and failed may have set part of it; one that never started did not.
    if (!run.started) snapshot.ryzenadj_applied = *was_recorded;
    warnings.push_back(*run.error);
    return;
  }
  if (ryzenadj.applied) reset_ryzenadj_value(warnings);
}

HardwareController::HardwareController(const AppConfig& config, HardwareServices services,
                                       ControllerAccess access)
    : state_(std::make_unique<State>(config, std::move(services), access)) {}

HardwareController::~HardwareController() {
  if (state_ && state_->writable() && state_->anything_applied()) (void)state_->restore_stock();
}

HardwareController::HardwareController(HardwareController&& other) noexcept = default;

HardwareController& HardwareController::operator=(HardwareController&& other) noexcept {
  if (this != &other) {
    HardwareController previous(std::move(*this));  // restores on leaving this scope
    state_ = std::move(other.state_);
  }
  return *this;
}

std::optional<std::string> HardwareController::apply(const HardwareWrite& write) {
  if (!write.enabled) {
    if (!state_->anything_applied()) return std::nullopt;
    return state_->restore_stock();
  }
  return state_->apply(write.cpu_offset_mv, write.cpu_cap_pct, write.gpu_clock_limit_mhz,
                       write.tctl_temp_c.has_value(), write.tctl_temp_c.value_or(0));
}

std::optional<std::string> HardwareController::restore_stock() { return state_->restore_stock(); }

bool HardwareController::read_snapshot_again() { return state_->read_record_again(); }

bool HardwareController::snapshot_unread() const {
  return state_->record_hold == State::RecordHold::Unread;
}

Status HardwareController::release_recovery_marker() {
  State& s = *state_;
  if (!s.marker_held) return ok_status();
  s.marker_held = false;
  if (s.record_hold == State::RecordHold::DamagedLeft) return ok_status();
  return s.save_snapshot_if_changed();
}

TelemetryReading HardwareController::read_telemetry() {
  State& s = *state_;
  const SamplerContext context{s.services.system, s.services.clock, s.wmi_worker,
                               s.nvml ? &*s.nvml : nullptr, s.cpu_name};
  return take_telemetry_reading(s.sampler, s.info, context);
}

std::optional<std::string> HardwareController::set_ryzenadj_settings(bool enabled,
                                                                     const std::string& path) {
  State& s = *state_;
  Warnings warnings;
  RyzenAdjBridge next = s.ryzenadj;
  next.enabled = enabled;
  next.path = path;
  const auto old_tool = usable_ryzenadj_path(s.ryzenadj, s.services.files);
  const bool value_in_force = s.ryzenadj.applied || s.snapshot.ryzenadj_applied;
  if (s.writable() && value_in_force && old_tool &&
      old_tool != usable_ryzenadj_path(next, s.services.files)) {
    s.reset_ryzenadj_value(warnings);
    if (warnings.empty()) (void)s.save_snapshot();
    next.applied = s.ryzenadj.applied;
    next.last_co = s.ryzenadj.last_co;
  }
  s.ryzenadj = std::move(next);
  s.refresh_ryzenadj_info();
  if (warnings.empty()) return std::nullopt;
  return warnings.front();
}

const HardwareInfo& HardwareController::info() const { return state_->info; }
const std::string& HardwareController::cpu_name() const { return state_->cpu_name; }
bool HardwareController::boot_recovery_forced_simulation() const {
  return state_->boot_recovery_forced_simulation;
}
bool HardwareController::anything_applied() const { return state_->anything_applied(); }
const BaselineSnapshot& HardwareController::snapshot() const { return state_->snapshot; }

}  // namespace corvane
