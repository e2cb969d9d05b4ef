#!/usr/bin/env bash
# `$(wine corvane.exe --portable --probe)` returns within 30 s, and no powershell.exe of
# the run is left: a child still holding the program's standard output would keep the
# command substitution waiting for ever.
source "$(dirname "$0")/e2e_lib.sh"

export EXE="$work/corvane.exe" OUT="$work/out.txt"
timeout --kill-after=5 30 bash -c 'out=$(wine "$EXE" --portable --probe); rc=$?; printf "%s" "$out" > "$OUT"; exit $rc'
rc=$?
if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
  fail "the command substitution did not return within 30 s"
elif [ "$rc" -ne 0 ]; then
  fail "exit status $rc"
fi
grep -q "=== Corvane Hardware & Thermal Probe ===" "$OUT" 2>/dev/null || fail "no probe report in: $(cat "$OUT" 2>/dev/null)"
grep -q "Default ControlMode: SIMULATION (READ-ONLY)" "$OUT" 2>/dev/null || fail "no control-mode line"

# The program has ended; give Wine a moment to take down what it ended.
for _ in 1 2 3 4 5 6; do
  left=$(prefix_processes powershell.exe)
  [ -z "$left" ] && break
  sleep 0.5
done
[ -z "$left" ] || fail "powershell.exe still running: $left"
finish
