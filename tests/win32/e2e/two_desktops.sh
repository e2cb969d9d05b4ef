#!/usr/bin/env bash
# Two instances on two desktops share one portable folder. The first holds the
# machine-wide hardware lock; the second runs read-only: it says so, and leaves the
# first's files alone (the log is appended to, never truncated).
source "$(dirname "$0")/e2e_lib.sh"

log="$data/corvane.log"
wine explorer /desktop=first,800x600 "$work/corvane.exe" --portable > /dev/null 2>&1 &

# The first instance is up once its window exists.
for _ in $(seq 1 120); do
  grep -q "create_app" "$log" 2>/dev/null && break
  sleep 0.5
done
grep -q "Primary start: desktop='first'" "$log" 2>/dev/null || fail "the first instance did not start: $(cat "$log" 2>/dev/null)"
sleep 2  # a few daemon cycles

state_files() { (cd "$data" && for f in *; do [ "$f" = corvane.log ] || [ ! -f "$f" ] || md5sum "$f"; done); }
before_files=$(state_files)
[ -f "$data/config.json" ] && had_config=1 || had_config=0
before_log=$(cat "$log")

mkdir -p "$work/shots"
timeout --kill-after=5 60 wine explorer /desktop=second,800x600 "$work/corvane.exe" --portable \
  --screenshot-dir "$(winpath "$work/shots")" > /dev/null 2>&1
rc=$?
[ "$rc" -ne 124 ] && [ "$rc" -ne 137 ] || fail "the second instance did not end within 60 s"
[ -f "$work/shots/shot-home.png" ] || fail "the second instance did not run its window"

after_log=$(cat "$log")
case "$after_log" in
  "$before_log"*) ;;
  *) fail "the first instance's log was not kept: $after_log" ;;
esac
grep -q "Primary start: desktop='second'" "$log" || fail "the second instance did not start on its desktop"
grep -q "Read-only instance: another Corvane instance holds the machine-wide hardware lock" "$log" ||
  fail "the second instance did not run read-only: $after_log"
# Every file the first had (the log aside) is byte for byte the same: the second saves
# nothing, not even its settings on quit.
if [ -n "$before_files" ]; then
  (cd "$data" && printf '%s\n' "$before_files" | md5sum --check --quiet) || fail "the first instance's files changed"
fi
[ "$had_config" = 1 ] || [ ! -f "$data/config.json" ] || fail "the read-only instance saved its settings"
grep -q "desktop='first'" "$log" && [ -n "$(prefix_processes corvane.exe)" ] || fail "the first instance is gone"
finish
