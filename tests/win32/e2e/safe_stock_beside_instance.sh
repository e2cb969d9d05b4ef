#!/usr/bin/env bash
# --safe-stock while a window instance runs in Live Hardware mode: the one-shot writes
# nothing itself but asks the running instance, which resets to stock as RESET TO STOCK
# does (its configuration switches to Simulation) and answers. The instance keeps running
# and its watchdog records stay its own (the one-shot does not mark them clean).
source "$(dirname "$0")/e2e_lib.sh"

log="$data/corvane.log"
config="$data/config.json"

# A first run writes the default configuration, which is switched to Live mode.
first_run_in_live_mode

# Records of this instance's own: a clean file with two faults counted.
watchdog_state_json 1 -20 null -80 2 -80 > "$data/watchdog_state.json"

rm -f "$log"
wine explorer /desktop=first,800x600 "$work/corvane.exe" --portable --minimized > /dev/null 2>&1 &
for _ in $(seq 1 120); do
  grep -q "create_app" "$log" 2>/dev/null && break
  sleep 0.5
done
grep -q "Primary start: desktop='first'" "$log" 2>/dev/null || fail "the instance did not start: $(cat "$log" 2>/dev/null)"
grep -q "Read-only instance" "$log" && fail "the instance runs read-only: $(cat "$log")"
sleep 2  # a few daemon cycles in Live mode

timeout --kill-after=5 60 wine "$work/corvane.exe" --portable --safe-stock > "$work/safe.out" 2> "$work/safe.err"
rc=$?
out=$(cat "$work/safe.out" "$work/safe.err")
# Under Wine the power plan cannot be written, so the instance may restore with a warning.
case "$rc:$out" in
  "0:Corvane: the running instance restored stock defaults."*) ;;
  "1:Corvane: the running instance restored stock defaults with a warning"*) ;;
  *) fail "--safe-stock did not get the instance's answer (status $rc): $out" ;;
esac

for _ in $(seq 1 20); do
  grep -q '"control_mode": "Simulation"' "$config" && break
  sleep 0.5
done
grep -q '"control_mode": "Simulation"' "$config" || fail "the instance did not switch to Simulation"
running=""
for pid in $(prefix_processes corvane.exe); do
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = corvane.exe ] && running="$running $pid"
done
[ -n "$running" ] || fail "the instance is gone"
grep -q '"consecutive_faults": 2' "$data/watchdog_state.json" ||
  fail "the instance's watchdog records were lost: $(cat "$data/watchdog_state.json")"
finish
