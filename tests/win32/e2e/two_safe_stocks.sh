#!/usr/bin/env bash
# --safe-stock runs started while another --safe-stock run holds the machine-wide hardware
# lock with its one-shot mark (object_holder.exe stands in for it, for a few seconds, so
# that the runs always meet it), and no instance runs: neither takes the other run for a
# running instance that it cannot ask. Each waits for the lock as an instance would and
# restores after it (or, should the other not end within the wait, says that another
# restore is still running). Two runs are started together each round, so that they also
# meet each other.
#   OBJECT_HOLDER  the built object_holder.exe
source "$(dirname "$0")/e2e_lib.sh"
: "${OBJECT_HOLDER:?}"

for round in 1 2; do
  ready="$work/holder$round.ready"
  wine "$OBJECT_HOLDER" "$(winpath "$ready")" 3000 \
    --event 'Global\Corvane_HardwareWriter_OneShot_v1' \
    --mutex 'Global\Corvane_HardwareWriter_Mutex_v1' > /dev/null 2>&1 &
  holder=$!
  for _ in $(seq 1 60); do
    [ -s "$ready" ] && break
    sleep 0.5
  done
  [ -s "$ready" ] || fail "round $round: the stand-in run did not take the lock"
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
  wait "$holder"
done
finish
