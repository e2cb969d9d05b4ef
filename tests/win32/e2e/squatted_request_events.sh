#!/usr/bin/env bash
# Request events made first, before a running instance made its own:
# - another user's events (owned by someone else, open to all) under the names every
#   user's instances once shared do not silence the instance: those are not its names;
# - the user's own events without a label (what a process of the same user without
#   elevation makes) under the names the instance uses now, with an answerer that tells
#   every asker the reset is done, are not taken for the instance's: the program runs
#   elevated under Wine, so it takes only High-labelled ones. The instance then hears no
#   reset request, and --safe-stock does not take the squatter's answer for the
#   instance's: it says it cannot ask, with the status of stock not known to be back.
#   OBJECT_HOLDER     the built object_holder.exe
#   REQUEST_SQUATTER  the built request_squatter.exe (it names the events as the program does)
source "$(dirname "$0")/e2e_lib.sh"
: "${OBJECT_HOLDER:?}" "${REQUEST_SQUATTER:?}"

log="$data/corvane.log"
held="$work/holder.ready"
squatted="$work/squatter.ready"
wine "$OBJECT_HOLDER" "$(winpath "$held")" 120000 --foreign \
  --event 'Global\Corvane_StockReset_Event_v1' --event 'Global\Corvane_StockReset_Done_Event_v1' \
  --event 'Global\Corvane_StockReset_Failed_Event_v1' > /dev/null 2>&1 &
wine "$REQUEST_SQUATTER" "$(winpath "$squatted")" 120000 > /dev/null 2>&1 &
for _ in $(seq 1 60); do
  [ -s "$held" ] && [ -s "$squatted" ] && break
  sleep 0.5
done
[ -s "$held" ] || fail "the holder did not make its events"
[ -s "$squatted" ] || fail "the squatter did not make its events"

wine explorer /desktop=first,800x600 "$work/corvane.exe" --portable --minimized > /dev/null 2>&1 &
for _ in $(seq 1 120); do
  grep -q "create_app" "$log" 2>/dev/null && break
  sleep 0.5
done
grep -q "Primary start: desktop='first'" "$log" 2>/dev/null || fail "the instance did not start: $(cat "$log" 2>/dev/null)"
grep -q "Read-only instance" "$log" && fail "the instance runs read-only: $(cat "$log")"
grep -q "Requests of other processes are not heard: .*made the event" "$log" ||
  fail "the instance took the squatted events for its own: $(cat "$log")"

timeout --kill-after=5 60 wine "$work/corvane.exe" --portable --safe-stock > "$work/safe.out" 2> "$work/safe.err"
rc=$?
out=$(cat "$work/safe.out" "$work/safe.err")
case "$out" in
  *"the running instance restored stock defaults"*)
    fail "--safe-stock took an answer for the instance's (status $rc): $out" ;;
esac
[ "$rc" -eq 1 ] || fail "--safe-stock ended with status $rc, not that of stock not known to be back: $out"
grep -q "answered" "$squatted" && fail "the squatter heard a reset request and answered it"
finish
