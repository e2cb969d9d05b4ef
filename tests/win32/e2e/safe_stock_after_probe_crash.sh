#!/usr/bin/env bash
# --safe-stock after a run died during a GPU probe (the file shows the probe pending, the
# record dirty, two earlier faults and no clean shutdown), as the uninstaller runs it
# after ending the program by force: the one-shot counts the crash as the next start's
# boot check would (the third fault locks the GPU domain) before it marks the file clean,
# and switches the configuration to Simulation. The next start then stays in Simulation,
# the GPU domain locked, and counts nothing again.
source "$(dirname "$0")/e2e_lib.sh"

log="$data/corvane.log"
config="$data/config.json"
state="$data/watchdog_state.json"

# A first run writes the default configuration, which is switched to Live mode.
first_run_in_live_mode

# The GPU record of a run killed during a probe at -25 mV after two faults.
watchdog_state_json 0 0 null -80 0 -80 |
  sed -e 's/"clean_shutdown": true/"clean_shutdown": false/' \
      -e '/"domain_name": "GPU"/,/}/{
            s/"verified_stable_mv": 0/"verified_stable_mv": -20/
            s/"pending_mv": null/"pending_mv": -25/
            s/"consecutive_faults": 0/"consecutive_faults": 2/
            s/"dirty_boot_flag": false/"dirty_boot_flag": true/
          }' > "$state"
grep -q '"pending_mv": -25' "$state" || fail "the crashed run's file was not written: $(cat "$state")"

# The GPU record's value of a key in the file (the second one of that key).
gpu_value() { grep -o "\"$1\": [^,]*" "$state" | sed -n 2p | sed 's/^[^:]*: //'; }

run_safe_stock
grep -q "^Corvane: " "$work/safe.out" "$work/safe.err" || fail "--safe-stock printed no result"
grep -q '"clean_shutdown": true' "$state" || fail "--safe-stock did not mark the file clean"
grep -q '"pending_mv": -25' "$state" && fail "--safe-stock left the probe pending"
[ "$(gpu_value consecutive_faults)" = 3 ] || fail "--safe-stock did not count the crash: $(cat "$state")"
[ "$(gpu_value safe_mode_locked)" = true ] || fail "the third fault did not lock the GPU: $(cat "$state")"
grep -q '"SafeModeLocked"' "$state" || fail "no SafeModeLocked reason: $(cat "$state")"
grep -q '"control_mode": "Simulation"' "$config" ||
  fail "--safe-stock did not switch to Simulation: $(grep control_mode "$config")"

# The next start: Simulation, the GPU domain still locked at three faults.
next_start_with_screenshots
grep -q "Primary start" "$log" || fail "the next start did not run: $(cat "$log")"
grep -q '"control_mode": "Simulation"' "$config" ||
  fail "the next start left Simulation: $(grep control_mode "$config")"
[ "$(gpu_value safe_mode_locked)" = true ] || fail "the next start unlocked the GPU: $(cat "$state")"
[ "$(gpu_value consecutive_faults)" = 3 ] || fail "the next start counted again: $(cat "$state")"
grep -q "Watchdog at start" "$log" && fail "the next start found a dirty exit again: $(cat "$log")"
finish
