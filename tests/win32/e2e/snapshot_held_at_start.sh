#!/usr/bin/env bash
# baseline_snapshot.json left by a run that did not end cleanly ("active_override": true,
# with the stock plan values), held open without sharing by another program (as a virus or
# backup scan may) while the program starts in Live Hardware mode:
# the start cannot read it and says so (not that it is damaged), copies nothing aside and
# replaces nothing; once it is let go, the recovery runs from it, Simulation mode is forced
# and saved, and only then does the marker leave the file.
source "$(dirname "$0")/e2e_lib.sh"

log="$data/corvane.log"
config="$data/config.json"
snapshot="$data/baseline_snapshot.json"

first_run_in_live_mode

marked_snapshot_json > "$snapshot"
recorded=$(cat "$snapshot")
check_untouched_while_held() {
  [ "$(cat "$snapshot")" = "$recorded" ] || fail "the snapshot was replaced while it was held"
  ls "$data"/baseline_snapshot.json.damaged-* > /dev/null 2>&1 && fail "the held snapshot was copied aside"
}

# The holder lets go at once: a run in screenshot mode ends by itself within a few
# seconds, and the recovery must come from one of the program's own reads (a cycle's, or
# the shutdown's) after that. Until then the file stays as it was.
start_while_held "$snapshot" baseline_snapshot.json check_untouched_while_held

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
