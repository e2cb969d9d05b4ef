#!/usr/bin/env bash
# watchdog_state.json held open without sharing by another program (as a virus or backup
# scan may) while the program starts, and let go before the program ends: the start cannot
# read the file and locks both domains, saying that it could not be read (not that it was
# damaged); the clean exit then keeps what the file had learned, its floors and fault
# counts, instead of replacing it with fresh records.
source "$(dirname "$0")/e2e_lib.sh"

log="$data/corvane.log"
state="$data/watchdog_state.json"

first_run_in_live_mode

# What earlier runs learned: the CPU floor raised to -80 mV after two faults (verified
# -40 mV), the GPU floor raised to -60 mV.
watchdog_state_json 0 -40 null -80 2 -60 > "$state"
learned=$(cat "$state")

start_while_held "$state" watchdog_state.json

grep -q "watchdog_state.json could not be read" "$log" ||
  fail "the log does not say that the file could not be read: $(cat "$log")"
grep -q "watchdog_state.json is damaged" "$log" && fail "the log calls the held file damaged"
[ "$(cat "$state")" != "$learned" ] ||
  fail "the clean exit saved nothing after the file was let go (did the run end first?)"

# The CPU record's value of a key (the first one of that key), and the GPU record's.
cpu_value() { grep -o "\"$1\": [^,]*" "$state" | sed -n 1p | sed 's/^[^:]*: //'; }
gpu_value() { grep -o "\"$1\": [^,]*" "$state" | sed -n 2p | sed 's/^[^:]*: //'; }
[ "$(cpu_value safe_floor_mv)" = -80 ] || fail "the CPU floor was not kept: $(cat "$state")"
[ "$(gpu_value safe_floor_mv)" = -60 ] || fail "the GPU floor was not kept: $(cat "$state")"
[ "$(cpu_value consecutive_faults)" = 2 ] || fail "the CPU faults were not kept: $(cat "$state")"
[ "$(grep -c '"safe_mode_locked": true' "$state")" = 2 ] ||
  fail "both domains should stay locked until the user unlocks them: $(cat "$state")"
grep -q '"clean_shutdown": true' "$state" || fail "the exit was not marked clean: $(cat "$state")"
finish
