#!/usr/bin/env bash
# --safe-stock with a damaged baseline_snapshot.json and Live Hardware configured: the
# stock power-plan values cannot be read, so the one-shot reports a warning (which the
# uninstaller turns into its exit code 4), never the success line, and leaves the damaged
# file as it is. The next start then finds the damage: it keeps the file aside, runs in
# Simulation and logs the recovery notice.
source "$(dirname "$0")/e2e_lib.sh"

log="$data/corvane.log"
config="$data/config.json"
snapshot="$data/baseline_snapshot.json"
damaged='{"active_override":"true"}'

# A first run writes the default configuration, which is switched to Live mode.
first_run_in_live_mode

printf '%s' "$damaged" > "$snapshot"
run_safe_stock
grep -q "Hardware restored to safe stock defaults" "$work/safe.out" &&
  fail "--safe-stock reported success: $(cat "$work/safe.out")"
grep -q "^Corvane: Safe stock restore warning: baseline_snapshot.json is damaged (.*), so .*were not restored" \
  "$work/safe.err" || fail "--safe-stock gave no warning: $(cat "$work/safe.out" "$work/safe.err")"
[ "$(cat "$snapshot" 2>/dev/null)" = "$damaged" ] ||
  fail "--safe-stock did not leave the damaged snapshot as it was: $(cat "$snapshot" 2>/dev/null)"
ls "$data"/baseline_snapshot.json.damaged-* > /dev/null 2>&1 &&
  fail "--safe-stock moved the damaged snapshot aside"

# The next start: Simulation, with the notice of what could not be restored.
next_start_with_screenshots
grep -q '"control_mode": "Simulation"' "$config" ||
  fail "the next start did not force Simulation: $(grep control_mode "$config")"
grep -q "Boot recovery at start: baseline_snapshot.json was damaged (kept as baseline_snapshot.json.damaged-" \
  "$log" || fail "the next start logged no recovery notice: $(cat "$log")"
[ "$(cat "$data"/baseline_snapshot.json.damaged-* 2>/dev/null)" = "$damaged" ] ||
  fail "the next start did not keep the damaged snapshot aside as it was"
finish
