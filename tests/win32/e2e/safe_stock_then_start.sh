#!/usr/bin/env bash
# A run that did not end cleanly left baseline_snapshot.json with its marker, and
# config.json says Live Hardware. --safe-stock (the installer and the uninstaller run it
# first) runs the boot recovery a start would have run: it forces Simulation as a start
# does, in config.json, before the marker leaves the snapshot. The next start then runs in
# Simulation.
source "$(dirname "$0")/e2e_lib.sh"

config="$data/config.json"
snapshot="$data/baseline_snapshot.json"

first_run_in_live_mode

cat > "$snapshot" <<'JSON'
{
  "active_override": true,
  "scheme_guid_str": "",
  "power_baselines": null,
  "gpu_locked": false,
  "ryzenadj_applied": false,
  "timestamp_unix": 1700000000
}
JSON

run_safe_stock
grep -q "^Corvane: " "$work/safe.out" "$work/safe.err" || fail "--safe-stock printed no result"
grep -q '"control_mode": "Simulation"' "$config" ||
  fail "--safe-stock did not force Simulation: $(grep control_mode "$config")"
grep -q '"active_override": false' "$snapshot" ||
  fail "--safe-stock did not clear the marker once Simulation was saved: $(cat "$snapshot")"

next_start_with_screenshots
grep -q '"control_mode": "Simulation"' "$config" ||
  fail "the next start did not run in Simulation: $(grep control_mode "$config")"
finish
