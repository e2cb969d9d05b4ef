#!/usr/bin/env bash
# A run that crashed with the power plan changed left baseline_snapshot.json with
# "active_override": true and the stock plan values. The recovery at the next start must
# not crash where the system lacks the power-management functions (Wine): --safe-stock
# (which the uninstaller runs) and a window start each finish within 30 s with status 0,
# without a crash dialog.
source "$(dirname "$0")/e2e_lib.sh"

write_snapshot() { marked_snapshot_json > "$data/baseline_snapshot.json"; }

check_no_crash() {
  local crashed
  crashed=$(prefix_processes winedbg)
  [ -z "$crashed" ] || fail "$1: a crash dialog (winedbg) is running: $crashed"
}

write_snapshot
run_safe_stock
grep -q "^Corvane: " "$work/safe.out" "$work/safe.err" || fail "--safe-stock printed no result"
check_no_crash "--safe-stock"

write_snapshot
mkdir -p "$work/shots"
timeout --kill-after=5 30 wine "$work/corvane.exe" --portable --screenshot-dir "$(winpath "$work/shots")" \
  > /dev/null 2> "$work/window.err"
rc=$?
[ "$rc" -eq 0 ] || fail "window start: exit status $rc (124: still running after 30 s)"
check_no_crash "window start"
[ -f "$work/shots/shot-home.png" ] || fail "window start: no screenshot written"
grep -q '"active_override": false' "$data/baseline_snapshot.json" ||
  fail "the recovery did not clear the marker: $(cat "$data/baseline_snapshot.json")"
finish
