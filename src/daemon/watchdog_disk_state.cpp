/*
 * Turns the watchdog state file to JSON and back, and salvages what it can from a file the strict
 * reader rejects. Field-list lambdas describe each record once and drive both reading and writing,
 * so names and order agree in both directions. A CanaryReason is stored as its bare name for the
 * unit reasons, or as a one-key object holding the payload fields. watchdog_disk_state builds the
 * image from the daemon's state, and mark_clean prepares it for a clean-exit save. The salvage
 * path reads only each domain's lock, fault count and floor, and it reads each field on its own.
 */
#include "daemon/watchdog_disk_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "algo/daemon_state.h"
#include "algo/watchdog_probe.h"
#include "config/limits.h"
#include "core/text_format.h"
#include "json/json_values.h"

namespace corvane {
namespace {

// The read switch below depends on this order. Indexes 0 and 6 are the unit reasons, and 1 to 5
// pick the payload types in the switch's case order.
constexpr std::array<std::string_view, 7> kReasonNames = {
    "None",           "ProbeStarted",  "Validated", "ThermalOrStabilityFault", "DirtyBootRecovery",
    "SafeModeLocked", "UnlockedByUser"};

// Payload fields of the reasons that carry one, in declaration order.
constexpr auto kProbeStartedFields = [](auto& p, auto&& visit) { visit("target_mv", p.target_mv); };
constexpr auto kValidatedFields = [](auto& p, auto&& visit) {
  visit("promoted_mv", p.promoted_mv);
};
constexpr auto kFaultFields = [](auto& p, auto&& visit) {
  visit("rolled_back_to_mv", p.rolled_back_to_mv);
};
constexpr auto kDirtyBootFields = [](auto& p, auto&& visit) {
  visit("rolled_back_to_mv", p.rolled_back_to_mv);
  visit("new_floor_mv", p.new_floor_mv);
};
constexpr auto kLockedFields = [](auto& p, auto&& visit) {
  visit("consecutive_faults", p.consecutive_faults);
};

// A record's fields in declaration order. The timers are visited through `timer`, so
// that reading can accept null for them.
template <class Self, class Visit, class Timer>
void visit_domain(Self& d, Visit&& visit, Timer&& timer) {
  visit("domain_name", d.domain_name);
  visit("verified_stable_mv", d.verified_stable_mv);
  visit("pending_mv", d.pending_mv);
  visit("safe_floor_mv", d.safe_floor_mv);
  // Timers go through `timer` so reading can route them to read_timer; writing passes the same
  // `member` for both.
  timer("probe_wall_s", d.probe_wall_s);
  timer("probe_loaded_s", d.probe_loaded_s);
  timer("probe_low_load_s", d.probe_low_load_s);
  visit("consecutive_faults", d.consecutive_faults);
  visit("safe_mode_locked", d.safe_mode_locked);
  visit("dirty_boot_flag", d.dirty_boot_flag);
  visit("last_reason", d.last_reason);
}

// lock_note and simulation_owed are not listed here: each direction handles them separately,
// because they may be missing.
constexpr auto kRootFields = [](auto& s, auto&& visit) {
  visit("schema_version", s.schema_version);
  visit("saved_at_unix", s.saved_at_unix);
  visit("clean_shutdown", s.clean_shutdown);
  visit("cpu", s.cpu);
  visit("gpu", s.gpu);
};

constexpr std::string_view kLockNoteKey = "lock_note";
constexpr std::string_view kSimulationOwedKey = "simulation_owed";

template <class Payload, class Describe>
Status read_payload(json::Reader& r, std::string_view noun, CanaryReason& out, Describe describe) {
  // The payload is read into a fresh value, and `out` changes only on success, so a failed read
  // leaves the previous reason in place.
  Payload payload{};
  if (auto s = json::read_fields(r, noun, payload, describe); !s) return s;
  out.value = payload;
  return ok_status();
}

template <class Payload, class Describe>
void write_payload(json::Writer& w, std::string_view name, const Payload& payload,
                   Describe describe) {
  // The output has the shape {"Name": {fields}}, which the payload branch of json_read accepts.
  w.begin_object();
  w.key(name);
  json::write_fields(w, payload, describe);
  w.end_object();
}

// A timer: a float, or null for a value that was not finite when written; both the null
// and any non-finite value read as 0.
Status read_timer(json::Reader& r, float& out) {
  // Null is tried first. Any other value must be a float, and a non-finite one is stored as 0.
  if (r.read_null()) {
    out = 0.0f;
    return ok_status();
  }
  if (auto s = r.read_float(out); !s) return s;
  if (!std::isfinite(out)) out = 0.0f;
  return ok_status();
}

}  // namespace

Status json_read(json::Reader& r, CanaryReason& out) {
  return r.read_variant(
      kReasonNames, [&](json::Reader& rd, std::size_t index, bool has_payload) -> Status {
        // A unit reason may appear as a bare name or with a null payload. Any other payload is
        // rejected, with null as the expected type.
        const bool unit = index == 0 || index == 6;
        if (unit) {
          if (has_payload && !rd.read_null()) return rd.invalid_type("null");
          out.value = index == 0 ? CanaryReason::Value{CanaryReason::None{}}
                                 : CanaryReason::Value{CanaryReason::UnlockedByUser{}};
          return ok_status();
        }
        // A payload reason written as a bare string is rejected instead of being read with default
        // fields.
        if (!has_payload) {
          return rd.error_at_value(
              format("invalid type: unit variant, expected struct variant CanaryReason::{}",
                     kReasonNames[index]));
        }
        switch (index) {
          case 1:
            return read_payload<CanaryReason::ProbeStarted>(
                rd, "struct variant CanaryReason::ProbeStarted", out, kProbeStartedFields);
          case 2:
            return read_payload<CanaryReason::Validated>(
                rd, "struct variant CanaryReason::Validated", out, kValidatedFields);
          case 3:
            return read_payload<CanaryReason::ThermalOrStabilityFault>(
                rd, "struct variant CanaryReason::ThermalOrStabilityFault", out, kFaultFields);
          case 4:
            return read_payload<CanaryReason::DirtyBootRecovery>(
                rd, "struct variant CanaryReason::DirtyBootRecovery", out, kDirtyBootFields);
          // Indexes 0 and 6 return above, so the default case stands for SafeModeLocked.
          default:
            return read_payload<CanaryReason::SafeModeLocked>(
                rd, "struct variant CanaryReason::SafeModeLocked", out, kLockedFields);
        }
      });
}

void json_write(json::Writer& w, const CanaryReason& reason) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // This mirrors the reader: unit reasons are written as bare strings and carry no payload
        // object.
        if constexpr (std::is_same_v<T, CanaryReason::None> ||
                      std::is_same_v<T, CanaryReason::UnlockedByUser>) {
          w.write_string(variant_name(reason));
        } else if constexpr (std::is_same_v<T, CanaryReason::ProbeStarted>) {
          write_payload(w, variant_name(reason), v, kProbeStartedFields);
        } else if constexpr (std::is_same_v<T, CanaryReason::Validated>) {
          write_payload(w, variant_name(reason), v, kValidatedFields);
        } else if constexpr (std::is_same_v<T, CanaryReason::ThermalOrStabilityFault>) {
          write_payload(w, variant_name(reason), v, kFaultFields);
        } else if constexpr (std::is_same_v<T, CanaryReason::DirtyBootRecovery>) {
          write_payload(w, variant_name(reason), v, kDirtyBootFields);
        } else {
          write_payload(w, variant_name(reason), v, kLockedFields);
        }
      },
      reason.value);
}

Status json_read(json::Reader& r, DomainWatchdogState& d) {
  // Each field holds a reference into `d`, so read_record fills the record in place.
  std::vector<json::Field> fields;
  visit_domain(
      d, [&](std::string_view name, auto& target) { fields.push_back(json::field(name, target)); },
      [&](std::string_view name, float& target) {
        fields.push_back(
            json::Field{name, [&target](json::Reader& rd) { return read_timer(rd, target); }});
      });
  return r.read_record("struct DomainWatchdogState", fields);
}

void json_write(json::Writer& w, const DomainWatchdogState& d) {
  w.begin_object();
  const auto member = [&w](std::string_view name, const auto& value) {
    json::write_field(w, name, value);
  };
  visit_domain(d, member, member);
  w.end_object();
}

Status json_read(json::Reader& r, WatchdogDiskState& s) {
  std::vector<json::Field> fields;
  kRootFields(
      s, [&](std::string_view name, auto& target) { fields.push_back(json::field(name, target)); });
  // lock_note gets no on_absent handler. A missing key leaves whatever `s` already holds.
  json::Field note = json::field(kLockNoteKey, s.lock_note);
  note.added_later = true;
  fields.push_back(std::move(note));
  json::Field owed = json::field(kSimulationOwedKey, s.simulation_owed);
  owed.optional = true;
  // The writer omits simulation_owed when it is false. A missing key must therefore reset it, so a
  // value left in `s` does not survive.
  owed.on_absent = [&s] { s.simulation_owed = false; };
  owed.added_later = true;
  fields.push_back(std::move(owed));
  return r.read_record("struct WatchdogDiskState", fields);
}

void json_write(json::Writer& w, const WatchdogDiskState& s) {
  w.begin_object();
  kRootFields(
      s, [&w](std::string_view name, const auto& member) { json::write_field(w, name, member); });
  // Both later keys are written only when set, so a file with nothing owed and no note has exactly
  // the root fields.
  if (s.lock_note) json::write_field(w, kLockNoteKey, *s.lock_note);
  if (s.simulation_owed) json::write_field(w, kSimulationOwedKey, true);
  w.end_object();
}

WatchdogDiskState watchdog_disk_state(const DaemonState& state) {
  WatchdogDiskState image;
  image.saved_at_unix = state.wall_clock_unix;
  // The image is unclean while either domain carries the dirty-boot flag. A clean exit goes
  // through mark_clean instead.
  image.clean_shutdown = !state.cpu_domain.dirty_boot_flag && !state.gpu_domain.dirty_boot_flag;
  image.cpu = state.cpu_domain;
  image.gpu = state.gpu_domain;
  image.lock_note = state.watchdog_lock_note;
  image.simulation_owed = state.simulation_owed;
  return image;
}

// Probes end before the image claims a clean shutdown. The boot check treats a record with a
// pending probe as faulted, whatever clean_shutdown says.
void mark_clean(WatchdogDiskState& image) {
  end_probe(image.cpu);
  end_probe(image.gpu);
  image.clean_shutdown = true;
}

Result<std::string> watchdog_state_to_json(const WatchdogDiskState& image) {
  return json::write_document(image);
}

Result<WatchdogDiskState> watchdog_state_from_json(std::string_view text) {
  return json::parse_document<WatchdogDiskState>(text);
}

// ---- lenient salvage of a rejected file ----

namespace {

// These hold only what a damaged file is salvaged for. Each value stays none when its key is
// missing or unreadable.
struct LenientDomain {
  std::optional<bool> safe_mode_locked;
  std::optional<std::uint64_t> consecutive_faults;
  std::optional<std::int64_t> safe_floor_mv;
};

struct LenientRoot {
  std::optional<LenientDomain> cpu;
  std::optional<LenientDomain> gpu;
};

// A field read on its own: a value of another type, out of range or otherwise unreadable
// leaves it none instead of rejecting everything around it. The value must still be JSON.
template <class T>
json::Field lenient_field(std::string_view name, std::optional<T>& target) {
  // The raw value is taken first, so a bad value is still consumed and the record around it keeps
  // parsing. It is then re-read on its own, and finish() rejects trailing content. A failure is
  // swallowed and returns ok.
  json::Field out{name, [&target](json::Reader& r) -> Status {
                    std::string_view raw;
                    if (auto s = r.read_raw_value(raw); !s) return s;
                    json::Reader own(raw);
                    T value{};
                    if (json::read_value(own, value) && own.finish()) target = std::move(value);
                    return ok_status();
                  }};
  // Marked optional so a missing key leaves the value none rather than failing the record.
  out.optional = true;
  return out;
}

constexpr auto kLenientDomainFields = [](auto& d, auto&& visit) {
  visit("safe_mode_locked", d.safe_mode_locked);
  visit("consecutive_faults", d.consecutive_faults);
  visit("safe_floor_mv", d.safe_floor_mv);
};
constexpr auto kLenientRootFields = [](auto& s, auto&& visit) {
  visit("cpu", s.cpu);
  visit("gpu", s.gpu);
};

template <class T, class Describe>
Status read_leniently(json::Reader& r, std::string_view noun, T& out, Describe describe) {
  std::vector<json::Field> fields;
  describe(out, [&fields](std::string_view name, auto& target) {
    fields.push_back(lenient_field(name, target));
  });
  return r.read_record(noun, fields);
}

Status json_read(json::Reader& r, LenientDomain& d) {
  return read_leniently(r, "struct DomainWatchdogState", d, kLenientDomainFields);
}
Status json_read(json::Reader& r, LenientRoot& s) {
  return read_leniently(r, "struct WatchdogDiskState", s, kLenientRootFields);
}

DomainSalvage salvage_of(const std::optional<LenientDomain>& d) {
  DomainSalvage out;
  // A missing or unreadable domain gives DomainSalvage's defaults.
  if (!d) return out;
  out.safe_mode_locked = d->safe_mode_locked.value_or(false);
  // The wide count saturates at the 32-bit maximum: 5000000000 becomes 4294967295.
  out.consecutive_faults = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      d->consecutive_faults.value_or(0), std::numeric_limits<std::uint32_t>::max()));
  // The floor is clamped into the offset range. When absent, the default floor stays.
  if (d->safe_floor_mv) out.safe_floor_mv = limits::clamp_offset_mv(*d->safe_floor_mv);
  return out;
}

}  // namespace

Result<WatchdogSalvage> salvage_watchdog_state(std::string_view text) {
  // The text must still parse as a JSON record. Only bad field values are tolerated, not broken
  // syntax.
  auto root = json::parse_document<LenientRoot>(text);
  if (!root) return Error{root.error()};
  return WatchdogSalvage{salvage_of(root->cpu), salvage_of(root->gpu)};
}

}  // namespace corvane
