#!/usr/bin/env bash
# --safe-stock while another program (as a virus or backup scan may) holds
# watchdog_state.json open without sharing: the one-shot still puts the stock values back,
# says that it left the file as it is for the next start, and does not touch it. Once
# the file is free, the next start reads it as it was: nothing is kept aside as damaged.
source "$(dirname "$0")/e2e_lib.sh"

state="$data/watchdog_state.json"

# A first run leaves its watchdog_state.json behind at its clean end.
next_start_with_screenshots
[ -f "$state" ] || fail "the first run left no watchdog_state.json"
before=$(md5sum < "$state")

hold "$state"
run_safe_stock
release_held

grep -q "^Corvane: Hardware restored to safe stock defaults" "$work/safe.out" ||
  fail "--safe-stock did not restore: $(cat "$work/safe.out" "$work/safe.err")"
grep -q "^Corvane: watchdog_state.json could not be read: .*; it was left as it is for the next start, which counts what it records" \
  "$work/safe.out" || fail "--safe-stock did not say that it left the file: $(cat "$work/safe.out" "$work/safe.err")"
[ "$(md5sum < "$state")" = "$before" ] || fail "--safe-stock changed watchdog_state.json"

next_start_with_screenshots
ls "$data"/watchdog_state.json.damaged-* > /dev/null 2>&1 && fail "the next start kept the file aside as damaged"
# (The window's start begins a new corvane.log: only its own lines are in it.)
grep -E "watchdog_state.json (is damaged|could not be read)" "$data/corvane.log" &&
  fail "the next start did not read the file: $(cat "$data/corvane.log")"
finish
