#!/usr/bin/env bash
# Events made first under the names a running instance listened on, as another user could
# make them (owned by someone else, open to all), do not silence the instance: it still
# hears requests, and --safe-stock still reaches it and gets its answer.
#   OBJECT_HOLDER  the built object_holder.exe
source "$(dirname "$0")/e2e_lib.sh"
: "${OBJECT_HOLDER:?}"

log="$data/corvane.log"
ready="$work/squatter.ready"
wine "$OBJECT_HOLDER" "$(winpath "$ready")" 120000 --foreign \
  --event 'Global\Corvane_StockReset_Event_v1' --event 'Global\Corvane_StockReset_Done_Event_v1' \
  --event 'Global\Corvane_StockReset_Failed_Event_v1' > /dev/null 2>&1 &
for _ in $(seq 1 60); do
  [ -s "$ready" ] && break
  sleep 0.5
done
[ -s "$ready" ] || fail "the squatter did not make its events"

wine explorer /desktop=first,800x600 "$work/corvane.exe" --portable --minimized > /dev/null 2>&1 &
for _ in $(seq 1 120); do
  grep -q "create_app" "$log" 2>/dev/null && break
  sleep 0.5
done
grep -q "Primary start: desktop='first'" "$log" 2>/dev/null || fail "the instance did not start: $(cat "$log" 2>/dev/null)"
grep -q "Read-only instance" "$log" && fail "the instance runs read-only: $(cat "$log")"
grep -q "Requests of other processes are not heard" "$log" &&
  fail "the instance does not listen: $(cat "$log")"

timeout --kill-after=5 60 wine "$work/corvane.exe" --portable --safe-stock > "$work/safe.out" 2> "$work/safe.err"
rc=$?
out=$(cat "$work/safe.out" "$work/safe.err")
# Under Wine the power plan cannot be written, so the instance may restore with a warning.
case "$rc:$out" in
  "0:Corvane: the running instance restored stock defaults."*) ;;
  "1:Corvane: the running instance restored stock defaults with a warning"*) ;;
  *) fail "--safe-stock did not reach the instance (status $rc): $out" ;;
esac
finish
