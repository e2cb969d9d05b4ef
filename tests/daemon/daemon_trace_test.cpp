// A golden trace of the control cycle: scripted telemetry in, and for every cycle the
// mode, the final targets, the hardware calls and the events out. It pins the order of
// the cycle's steps (decision, watchdog save, write gate, events, publish) as a whole;
// the figures themselves are the controller's and are checked in detail elsewhere.
//
// On a deliberate change of behaviour, run with CORVANE_TRACE_OUT=<file> to get the new
// trace, review it line by line and replace kGolden.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "daemon_test_support.h"

namespace corvane {
namespace {

using test::DaemonRig;

// One stretch of `cycles` cycles with constant telemetry. Only the fifth phase sets
// `cpu_throttling`.
struct Phase {
  int cycles;
  float cpu_c, cpu_load, gpu_c, gpu_load;
  bool cpu_throttling = false;
};

// Runs 6+8+8+4+2+14 = 42 cycles, t=01 to t=42. Each cycle pushes one scripted sample and then
// advances the fake clock 1000 ms before cycling. It prints the state line, any save, the hardware
// calls other than sampling and the events added by that cycle.
std::string run_trace() {
  DaemonRig rig;
  rig.config.tuning.control_mode = ControlMode::LiveHardware;
  // With 1 s steps and a 5 s boot grace, the golden shows the first hardware apply at t=05.
  rig.config.algo.boot_grace_seconds = 5;
  rig.start();
  const Phase phases[] = {
      {6, 55.0f, 10.0f, 45.0f, 5.0f},        {8, 72.0f, 60.0f, 62.0f, 40.0f},
      {8, 86.0f, 95.0f, 78.0f, 90.0f},       {4, 95.0f, 100.0f, 80.0f, 95.0f},
      {2, 80.0f, 90.0f, 70.0f, 60.0f, true}, {14, 58.0f, 20.0f, 50.0f, 10.0f},
  };
  std::ostringstream out;
  int t = 0;
  std::size_t seen_events = 0;
  for (const Phase& p : phases) {
    for (int i = 0; i < p.cycles; ++i) {
      ++t;
      TelemetryReading s = test::quiet_sample();
      // `t` counts across all phases, so the labels run on, e.g. t=7 gives "10:00:07".
      s.time_label = format("10:00:{:02}", t);
      s.cpu_temp_c = p.cpu_c;
      s.cpu_load_pct = p.cpu_load;
      // A hotter CPU gets a lower clock, truncated to whole degrees: 86.0 °C gives 3000 - 860 =
      // 2140 MHz.
      s.cpu_mhz = 3000 - static_cast<std::uint32_t>(p.cpu_c) * 10;
      s.gpu_temp_c = p.gpu_c;
      s.gpu_load_pct = p.gpu_load;
      s.gpu_power_w = p.gpu_load;
      s.cpu_throttling = p.cpu_throttling;
      rig.hw->locked([&](auto& r) {
        r.samples.push_back(s);
        // Each apply in cycles 24 to 27 returns this warning. In the golden the HARDWARE event
        // appears only at t=24.
        r.apply_warning = t >= 24 && t <= 27 ? std::optional<std::string>("NVML unavailable: lost")
                                             : std::nullopt;
        return 0;
      });
      // Calls are cleared and the save count is noted before each cycle, so only this cycle's
      // hardware calls and saves are printed.
      rig.clear_calls();
      const std::size_t saves_before = rig.saved.size();
      rig.run_cycles(1);

      const DaemonState& st = rig.core->state();
      // Mode is left-aligned in 14 columns, offsets right-aligned in 4, caps with one decimal,
      // e.g. "t=11 DEEP UV        cpu   -5 mV  93.0%".
      out << format("t={:02} {:<14} cpu {:>4} mV {:5.1f}% gpu {:>4} mV {:5.1f}%", t,
                    display_name(st.mode), st.last_cpu_offset_mv, st.last_cpu_cap_pct,
                    st.last_gpu_offset_mv, st.last_gpu_cap_pct);
      if (rig.saved.size() != saves_before) {
        const WatchdogDiskState& w = rig.saved.back();
        // Printed as verified/pending, with "-" when nothing is pending, e.g. "save cpu 0/-5" at
        // t=11.
        out << format(" | save cpu {}/{} gpu {}/{}", w.cpu.verified_stable_mv,
                      w.cpu.pending_mv ? format("{}", *w.cpu.pending_mv) : std::string("-"),
                      w.gpu.verified_stable_mv,
                      w.gpu.pending_mv ? format("{}", *w.gpu.pending_mv) : std::string("-"));
      }
      out << "\n";
      for (const std::string& c : rig.calls()) {
        // Every cycle samples, so only the other calls, the applies, are printed.
        if (c != "sample") out << "    hw: " << c << "\n";
      }
      const EventLog log = rig.events();
      // The log is newest first, so this cycle's new entries sit at indices 0 to size - seen - 1.
      // Counting k down prints them oldest first: seen 1 and size 3 gives k = 1, then 0.
      for (std::size_t k = log.size() - seen_events; k-- > 0;) {
        out << "    ev: " << log[k].category << (log[k].warning ? "! " : ": ") << log[k].message
            << "\n";
      }
      seen_events = log.size();
    }
  }
  return out.str();
}

// Each cycle line is followed by its indented hw and ev lines. The final newline before the
// closing delimiter ends the last line, so reading it yields no trailing empty line.
constexpr const char* kGolden = R"(t=01 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
t=02 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
t=03 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
t=04 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
t=05 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
    hw: apply 0 mV 100.0% gpu 2000 MHz tctl -
t=06 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
t=07 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
    hw: apply 0 mV 100.0% gpu 2000 MHz tctl -
t=08 SUSTAINED UV   cpu    0 mV 100.0% gpu    0 mV 100.0%
    ev: MODE: Transition COOL GLIDE -> SUSTAINED UV (CPU 72.0°C / 0 mV @ 100%, GPU 62.0°C / 0 mV @ 100%)
t=09 SUSTAINED UV   cpu    0 mV 100.0% gpu    0 mV 100.0%
    hw: apply 0 mV 100.0% gpu 2000 MHz tctl -
t=10 SUSTAINED UV   cpu    0 mV 100.0% gpu    0 mV 100.0%
t=11 DEEP UV        cpu   -5 mV  93.0% gpu   -5 mV  93.0% | save cpu 0/-5 gpu 0/-5
    hw: apply -5 mV 93.0% gpu 1860 MHz tctl -
    ev: MODE: Transition SUSTAINED UV -> DEEP UV (CPU 72.0°C / -5 mV @ 93%, GPU 62.0°C / -5 mV @ 93%)
    ev: UNDERVOLT: Target updated: CPU -5 mV (cap 93%) | GPU -5 mV (cap 93%)
t=12 DEEP UV        cpu   -5 mV  93.0% gpu   -5 mV  93.0%
t=13 DEEP UV        cpu   -5 mV  93.0% gpu   -5 mV  93.0%
    hw: apply -5 mV 93.0% gpu 1860 MHz tctl -
t=14 DEEP UV        cpu   -5 mV  93.0% gpu   -5 mV  93.0%
t=15 THERMAL CLAMP  cpu   -5 mV  83.0% gpu   -5 mV  90.0%
    hw: apply -5 mV 83.0% gpu 1800 MHz tctl 82
    ev: MODE! Transition DEEP UV -> THERMAL CLAMP (CPU 86.0°C / -5 mV @ 83%, GPU 78.0°C / -5 mV @ 90%)
t=16 THERMAL CLAMP  cpu   -5 mV  67.5% gpu   -5 mV  74.4%
t=17 THERMAL CLAMP  cpu   -5 mV  61.7% gpu   -5 mV  65.3%
    hw: apply -5 mV 61.7% gpu 1305 MHz tctl 82
t=18 THERMAL CLAMP  cpu   -5 mV  60.8% gpu   -5 mV  63.3%
t=19 THERMAL CLAMP  cpu   -5 mV  62.1% gpu   -5 mV  64.9%
    hw: apply -5 mV 62.1% gpu 1298 MHz tctl 82
t=20 THERMAL CLAMP  cpu   -5 mV  64.2% gpu   -5 mV  67.5%
t=21 THERMAL CLAMP  cpu   -5 mV  66.4% gpu   -5 mV  70.3%
    hw: apply -5 mV 66.4% gpu 1405 MHz tctl 82
t=22 THERMAL CLAMP  cpu   -5 mV  68.5% gpu   -5 mV  72.8%
t=23 EMERGENCY COOL cpu    0 mV  62.0% gpu    0 mV  62.0% | save cpu 0/- gpu 0/-
    hw: apply 0 mV 62.0% gpu 1240 MHz tctl 82
    ev: MODE! Transition THERMAL CLAMP -> EMERGENCY COOL (CPU 95.0°C / 0 mV @ 62%, GPU 80.0°C / 0 mV @ 62%)
    ev: UNDERVOLT: Target updated: CPU 0 mV (cap 62%) | GPU 0 mV (cap 62%)
t=24 EMERGENCY COOL cpu    0 mV  62.0% gpu    0 mV  62.0%
    hw: apply 0 mV 62.0% gpu 1240 MHz tctl 82
    ev: HARDWARE! NVML unavailable: lost
t=25 EMERGENCY COOL cpu    0 mV  62.0% gpu    0 mV  62.0%
    hw: apply 0 mV 62.0% gpu 1240 MHz tctl 82
t=26 EMERGENCY COOL cpu    0 mV  62.0% gpu    0 mV  62.0%
    hw: apply 0 mV 62.0% gpu 1240 MHz tctl 82
t=27 EMERGENCY COOL cpu    0 mV  62.0% gpu    0 mV  62.0%
    hw: apply 0 mV 62.0% gpu 1240 MHz tctl 82
t=28 EMERGENCY COOL cpu    0 mV  62.0% gpu    0 mV  62.0%
    hw: apply 0 mV 62.0% gpu 1240 MHz tctl 82
t=29 THERMAL CLAMP  cpu   -5 mV  90.0% gpu   -5 mV  90.0% | save cpu 0/-5 gpu 0/-5
    ev: MODE! Transition EMERGENCY COOL -> THERMAL CLAMP (CPU 58.0°C / -5 mV @ 90%, GPU 50.0°C / -5 mV @ 90%)
    ev: UNDERVOLT: Target updated: CPU -5 mV (cap 90%) | GPU -5 mV (cap 90%)
t=30 THERMAL CLAMP  cpu   -5 mV  90.0% gpu   -5 mV  90.0%
    hw: apply -5 mV 90.0% gpu 1800 MHz tctl 82
t=31 THERMAL CLAMP  cpu   -5 mV  90.0% gpu   -5 mV  90.0%
t=32 THERMAL CLAMP  cpu   -5 mV  90.0% gpu   -5 mV  90.0%
    hw: apply -5 mV 90.0% gpu 1800 MHz tctl 82
t=33 THERMAL CLAMP  cpu   -5 mV  90.0% gpu   -5 mV  90.0%
t=34 THERMAL CLAMP  cpu   -5 mV  90.0% gpu   -5 mV  90.0%
    hw: apply -5 mV 90.0% gpu 1800 MHz tctl 82
t=35 THERMAL CLAMP  cpu   -5 mV  90.0% gpu   -5 mV  90.0%
t=36 THERMAL CLAMP  cpu   -5 mV  90.0% gpu   -5 mV  90.0%
    hw: apply -5 mV 90.0% gpu 1800 MHz tctl 82
t=37 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0% | save cpu 0/- gpu 0/-
    ev: MODE: Transition THERMAL CLAMP -> COOL GLIDE (CPU 58.0°C / 0 mV @ 100%, GPU 50.0°C / 0 mV @ 100%)
    ev: UNDERVOLT: Target updated: CPU 0 mV (cap 100%) | GPU 0 mV (cap 100%)
t=38 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
    hw: apply 0 mV 100.0% gpu 2000 MHz tctl -
t=39 COOL GLIDE     cpu    0 mV 100.0% gpu    0 mV 100.0%
t=40 COOL GLIDE     cpu   -5 mV 100.0% gpu   -5 mV 100.0% | save cpu 0/-5 gpu 0/-5
    hw: apply -5 mV 100.0% gpu 2000 MHz tctl -
    ev: UNDERVOLT: Target updated: CPU -5 mV (cap 100%) | GPU -5 mV (cap 100%)
t=41 COOL GLIDE     cpu   -5 mV 100.0% gpu   -5 mV 100.0%
t=42 COOL GLIDE     cpu   -5 mV 100.0% gpu   -5 mV 100.0%
    hw: apply -5 mV 100.0% gpu 2000 MHz tctl -
)";

TEST(DaemonTrace, MatchesTheGoldenTrace) {
  const std::string actual = run_trace();
  // The trace is written before the comparison, so a failing run still leaves the new trace at the
  // given path.
  if (const char* path = std::getenv("CORVANE_TRACE_OUT")) std::ofstream(path) << actual;
  std::istringstream a(actual), g(kGolden);
  std::string la, lg;
  // Walks both texts in step. A side that runs out reads as "<end>", so a missing or extra line
  // also fails, and the assertion stops at the first differing line.
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_g = static_cast<bool>(std::getline(g, lg));
    if (!more_a && !more_g) break;
    ASSERT_EQ(more_a ? la : "<end>", more_g ? lg : "<end>") << "first difference at line " << line;
  }
}

}  // namespace
}  // namespace corvane
