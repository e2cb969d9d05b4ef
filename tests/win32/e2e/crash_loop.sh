#!/usr/bin/env bash
# Three runs in a row, each killed (kill -9) while watchdog_state.json shows a CPU probe
# on trial, lock the CPU domain at stock in the file; a damaged watchdog_state.json and a
# damaged baseline_snapshot.json are each kept aside under a name of their own and named
# in corvane.log. The program runs in Simulation here (the runs never reach Live).
source "$(dirname "$0")/e2e_lib.sh"

state="$data/watchdog_state.json"

# The file of a run that died during a CPU probe at -45 mV, after `faults` earlier faults.
write_probing_state() { watchdog_state_json 0 -40 -45 -110 "$1" -125 > "$state"; }

# The CPU record's fault count in the file (the first count in it).
cpu_faults() { grep -m1 -o '"consecutive_faults": [0-9]*' "$state" | grep -o '[0-9]*$'; }

# Starts the program, waits until `$1` (a command) succeeds or 30 s pass, then kills every
# process of the run with SIGKILL, as a crash or a power cut would end it.
run_and_kill() {
  wine "$work/corvane.exe" --portable -m > /dev/null 2>&1 < /dev/null &
  local waited=0
  until eval "$1"; do
    sleep 0.5
    waited=$((waited + 1))
    if [ "$waited" -ge 60 ]; then
      fail "run $2: the start-up never got there"
      break
    fi
  done
  local pid
  for pid in $(prefix_processes corvane.exe); do kill -9 "$pid" 2>/dev/null; done
  # Gone once no process of the run is left (the prefix's own services may stay).
  waited=0
  while [ -n "$(prefix_processes corvane.exe)" ] && [ "$waited" -lt 20 ]; do
    sleep 0.5
    waited=$((waited + 1))
  done
}

faults=0
for run in 1 2 3; do
  write_probing_state "$faults"
  # The boot check has written its outcome once the probe is gone from the file.
  run_and_kill "! grep -q '\"pending_mv\": -45' '$state'" "$run"
  faults=$(cpu_faults)
  [ "$faults" = "$run" ] || fail "run $run: consecutive_faults is '$faults', not $run"
done
grep -q '"safe_mode_locked": true' "$state" || fail "three faults did not lock: $(cat "$state")"
grep -q '"SafeModeLocked"' "$state" || fail "no SafeModeLocked reason: $(cat "$state")"

# A damaged watchdog file: kept aside, logged, and both domains start locked.
printf '{"schema_version": 1, "cpu": {' > "$state"
run_and_kill "ls '$data'/watchdog_state.json.damaged-* >/dev/null 2>&1 && grep -q '\"safe_mode_locked\": true' '$state'" damaged-state
[ "$(cat "$data"/watchdog_state.json.damaged-* 2>/dev/null)" = '{"schema_version": 1, "cpu": {' ] ||
  fail "the damaged watchdog file was not kept as it was"
grep -q "watchdog_state.json is damaged" "$data"/corvane* || fail "no log line for the damaged watchdog file"
[ "$(grep -c '"safe_mode_locked": true' "$state")" = 2 ] || fail "not both domains locked: $(cat "$state")"

# A damaged snapshot: kept aside and logged.
printf '{"active_override": tr' > "$data/baseline_snapshot.json"
run_and_kill "ls '$data'/baseline_snapshot.json.damaged-* >/dev/null 2>&1 && grep -q 'baseline_snapshot.json is damaged' '$data'/corvane*" damaged-snapshot
[ "$(cat "$data"/baseline_snapshot.json.damaged-* 2>/dev/null)" = '{"active_override": tr' ] ||
  fail "the damaged snapshot was not kept as it was"
finish
