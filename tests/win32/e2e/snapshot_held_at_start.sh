#!/usr/bin/env bash
# baseline_snapshot.json left by a run that did not end cleanly ("active_override": true,
# with the stock plan values), held open without sharing by another program (as a virus or
# backup scan may) while the program starts in Live Hardware mode:
# the start cannot read it and says so (not that it is damaged), copies nothing aside and
# replaces nothing; once it is let go, the recovery runs from it, Simulation mode is forced
# and saved, and only then does the marker leave the file.
source "$(dirname "$0")/e2e_lib.sh"

hold_file_exe="$(dirname "$CORVANE_EXE")/hold_file.exe"
log="$data/corvane.log"
config="$data/config.json"
snapshot="$data/baseline_snapshot.json"
release="$work/release"
[ -f "$hold_file_exe" ] || { echo "FAIL: no $hold_file_exe" >&2; exit 1; }

first_run_in_live_mode

cat > "$snapshot" <<'JSON'
{
  "active_override": true,
  "scheme_guid_str": "381b4222-f694-41f0-9685-ff5bb260df2e",
  "power_baselines": {
    "scheme_guid_str": "381b4222-f694-41f0-9685-ff5bb260df2e",
    "procfreqmax_ac": 0,
    "procfreqmax_dc": 0,
    "procfreqmax1_ac": 0,
    "procfreqmax1_dc": 0,
    "procthrottlemax_ac": 100,
    "procthrottlemax_dc": 100,
    "perfboostmode_ac": 2,
    "perfboostmode_dc": 1
  },
  "gpu_locked": false,
  "ryzenadj_applied": false,
  "timestamp_unix": 1700000000
}
JSON
recorded=$(cat "$snapshot")

wine "$hold_file_exe" "$(winpath "$snapshot")" "$(winpath "$release")" 120 > "$work/holder.out" 2>&1 &
holder=$!
wait_for "grep -q held '$work/holder.out' 2>/dev/null" || fail "the file was never held: $(cat "$work/holder.out")"

# The start, in screenshot mode: it ends by itself, cleanly, once its pages are written.
# The first run's log goes first, so that only this start's lines are waited for.
rm -f "$log"
rm -rf "$work/shots" && mkdir -p "$work/shots"
timeout --kill-after=5 120 wine "$work/corvane.exe" --portable \
  --screenshot-dir "$(winpath "$work/shots")" > /dev/null 2>&1 < /dev/null &
run=$!
# The start has been at the file once the log names it; then the scan lets go. It lets go
# at once: a run in screenshot mode ends by itself within a few seconds, and the recovery
# must come from one of the program's own reads (a cycle's, or the shutdown's) after that.
wait_for "grep -q 'baseline_snapshot.json' '$log' 2>/dev/null" ||
  fail "the start never got to the file: $(cat "$log" 2>/dev/null)"
[ "$(cat "$snapshot")" = "$recorded" ] || fail "the snapshot was replaced while it was held"
ls "$data"/baseline_snapshot.json.damaged-* > /dev/null 2>&1 && fail "the held snapshot was copied aside"
touch "$release"
wait "$holder"
wait "$run"
rc=$?
[ "$rc" -eq 0 ] || fail "the run ended with status $rc (124: still running after 120 s)"

grep -q "baseline_snapshot.json could not be read" "$log" ||
  fail "the log does not say that the snapshot could not be read: $(cat "$log")"
grep -q "baseline_snapshot.json is damaged" "$log" && fail "the log calls the held snapshot damaged"
ls "$data"/baseline_snapshot.json.damaged-* > /dev/null 2>&1 && fail "the snapshot was copied aside"
grep -q "Boot recovery after a late read: " "$log" ||
  fail "no recovery ran from the snapshot once it could be read: $(cat "$log")"
grep -q '"control_mode": "Simulation"' "$config" ||
  fail "the recovery did not force Simulation: $(grep control_mode "$config")"
grep -q '"active_override": false' "$snapshot" ||
  fail "the recovery did not clear the marker: $(cat "$snapshot")"
grep -q '"procthrottlemax_ac": 100' "$snapshot" ||
  fail "the recorded stock plan values were lost: $(cat "$snapshot")"
finish
