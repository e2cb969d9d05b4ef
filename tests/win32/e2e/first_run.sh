#!/usr/bin/env bash
# A newcomer's first step, as the README gives it: in a fresh copy of the checkout, with no
# display and no Wine prefix yet, `scripts/run.sh --portable --screenshot-dir DIR` builds the
# program, creates the prefix, and the window writes one PNG per page. Started again while
# the program runs, the script says that the running instance was asked to show its window.
#   $1  the source folder (the checkout under test)
set -u
src=${1:?usage: first_run.sh SOURCE_DIR}

work=$(mktemp -d /tmp/corvane-first-run.XXXXXX)
copy="$work/checkout"
prefix="$work/prefix"
mkdir -p "$copy"

first_pid=""
cleanup() {
  if [ -n "$first_pid" ]; then kill -TERM "$first_pid" 2>/dev/null && wait "$first_pid" 2>/dev/null; fi
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1
  # The prefix's server may still be leaving its last files as the folder goes.
  rm -rf "$work" 2>/dev/null || { sleep 2; rm -rf "$work"; }
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The files a clone would hold (the working tree's, so that uncommitted changes are tried
# too), plus the Dear ImGui sources the setup script would otherwise fetch again.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z -c -o --exclude-standard | xargs -0 tar -cf - --no-recursion) \
    | tar -xf - -C "$copy"
else
  tar -C "$src" --exclude=./build --exclude=./.deps -cf - . | tar -xf - -C "$copy"
fi
[ -d "$src/.deps" ] && cp -r "$src/.deps" "$copy/.deps"

run() { env -u DISPLAY -u WINEDEBUG WINEPREFIX="$prefix" bash "$copy/scripts/run.sh" "$@"; }

shots="$work/shots"
out="$work/first.out"
run --portable --screenshot-dir "$shots" >"$out" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the first run ended with status $status"
if grep -q '^Error:' "$out"; then fail "the first run failed: $(grep '^Error:' "$out")"; fi
for page in home control algorithm appearance settings; do
  [ -s "$shots/shot-$page.png" ] || fail "the first run wrote no page '$page'"
done
if [ "$failures" -ne 0 ]; then tail -20 "$out" >&2; fi

# A second start beside a running window: the first run is left running (no screenshot
# mode) until its window exists, then the second is told it only asked it to show itself.
# (A background job of a script ignores SIGINT, so it is stopped with SIGTERM, which the
# script handles as it does Ctrl+C.)
log="$copy/build/windows/bin/CorvaneData/corvane.log"
rm -f "$log"
first_out="$work/running.out"
run --portable >"$first_out" 2>&1 &
first_pid=$!
window_up=0
for _ in $(seq 600); do
  if grep -q 'Primary start' "$log" 2>/dev/null; then
    window_up=1
    break
  fi
  sleep 0.1
done
if [ "$window_up" = 1 ]; then
  second_out="$work/second.out"
  run --portable >"$second_out" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "the second start ended with status $status"
  grep -q 'the running instance was asked to show its window' "$second_out" \
    || fail "the second start did not say that it asked the running instance: $(tail -3 "$second_out")"
else
  fail "the running instance did not start: $(tail -5 "$first_out")"
fi
kill -TERM "$first_pid" 2>/dev/null
wait "$first_pid" 2>/dev/null
first_pid=""

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "PASS"
