#!/usr/bin/env bash
# Two --safe-stock runs started together while no instance runs: neither takes the other
# for a running instance that it cannot ask. The run that finds the other's mark on the
# hardware lock waits for it and restores after it (or, should the other not end within
# the wait, says that another restore is still running).
source "$(dirname "$0")/e2e_lib.sh"

for round in 1 2 3; do
  pids=()
  for n in 1 2; do
    timeout --kill-after=5 60 wine "$work/corvane.exe" --portable --safe-stock \
      > "$work/safe$n.out" 2> "$work/safe$n.err" &
    pids+=($!)
  done
  for n in 1 2; do
    wait "${pids[$((n - 1))]}"
    rc=$?
    out=$(cat "$work/safe$n.out" "$work/safe$n.err")
    case "$rc:$out" in
      "0:Corvane: Hardware restored to safe stock defaults.") ;;
      "1:Corvane: another Corvane --safe-stock run is still restoring stock defaults"*) ;;
      *) fail "round $round, run $n (status $rc): $out" ;;
    esac
  done
done
finish
