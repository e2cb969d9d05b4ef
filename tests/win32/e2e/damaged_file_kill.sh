#!/usr/bin/env bash
# A run killed (kill -9) at the first sign on disk that it is dealing with a damaged state
# file (a kept copy appears, or the file is gone or changed) must leave the next start with
# what the damage calls for: both domains locked after a damaged watchdog_state.json, and a
# start forced into Simulation after a damaged baseline_snapshot.json. Whenever the kill
# lands, the disk holds the damaged file or its replacement, never neither.
source "$(dirname "$0")/e2e_lib.sh"

state="$data/watchdog_state.json"
snapshot="$data/baseline_snapshot.json"
config="$data/config.json"

# Starts the program and kills it as soon as `$1`, holding the bytes `$2` so far, is
# handled: a kept copy beside it, or the file gone or changed. The process is looked up
# first; the watch then uses shell builtins only, so that the kill follows within a
# millisecond or so.
kill_when_handled() {
  local file=$1 bytes=$2 seen pid pids=
  wine "$work/corvane.exe" --portable -m > /dev/null 2>&1 < /dev/null &
  local started=$SECONDS
  until [ -n "$pids" ] || ((SECONDS - started > 60)); do pids=$(prefix_processes corvane.exe); done
  [ -n "$pids" ] || fail "$(basename "$file"): the program never started"
  while :; do
    [[ -f $file ]] || break
    seen=
    IFS= read -r -d '' seen < "$file" 2>/dev/null
    [[ $seen == "$bytes" ]] || break
    compgen -G "$file.damaged-*" > /dev/null && break
    if ((SECONDS - started > 60)); then
      fail "$(basename "$file"): the run never got to it"
      break
    fi
  done
  # shellcheck disable=SC2086
  kill -9 $pids 2>/dev/null
  for pid in $(prefix_processes corvane.exe); do kill -9 "$pid" 2>/dev/null; done
  local waited=0
  while [ -n "$(prefix_processes corvane.exe)" ] && [ "$waited" -lt 40 ]; do
    sleep 0.5
    waited=$((waited + 1))
  done
  if [[ ! -e $file ]]; then
    echo "$(basename "$file"): killed with no file in its place"
  elif [[ "$(cat "$file")" == "$bytes" ]]; then
    echo "$(basename "$file"): killed with the damaged file in place"
  else
    echo "$(basename "$file"): killed after it was replaced"
  fi
}

# The next start: a screenshot run, which ends by itself once its pages are written.
next_start() {
  mkdir -p "$work/shots"
  timeout --kill-after=5 60 wine "$work/corvane.exe" --portable \
    --screenshot-dir "$(winpath "$work/shots")" > /dev/null 2>&1 < /dev/null
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$1: the next start ended with status $rc (124: still running after 60 s)"
}

# Every copy kept of `$1` holds the damaged bytes `$2` whole, and there is one. (A kill
# while the copy was written may leave its temporary file, "<kept name>.tmp".)
check_kept() {
  local kept found=0
  for kept in "$1".damaged-*; do
    [[ $kept == *.tmp ]] && continue
    [ "$(cat "$kept")" = "$2" ] || fail "$kept does not hold the damaged file whole"
    found=1
  done
  [ "$found" = 1 ] || fail "no copy of the damaged $(basename "$1") was kept"
}

# A first start writes config.json; from then on the runs are meant for Live Hardware.
next_start "first start"
[ -f "$config" ] || fail "no config.json after the first start"
sed -i 's/"control_mode": "Simulation"/"control_mode": "LiveHardware"/' "$config"
grep -q '"control_mode": "LiveHardware"' "$config" || fail "config.json not set to Live Hardware"

damaged_state='{"schema_version": 1, "cpu": {'
printf '%s' "$damaged_state" > "$state"
kill_when_handled "$state" "$damaged_state"
next_start "watchdog"
[ "$(grep -c '"safe_mode_locked": true' "$state")" = 2 ] ||
  fail "the next start did not have both domains locked: $(cat "$state")"
check_kept "$state" "$damaged_state"

sed -i 's/"control_mode": "Simulation"/"control_mode": "LiveHardware"/' "$config"
damaged_snapshot='{"active_override": tr'
printf '%s' "$damaged_snapshot" > "$snapshot"
kill_when_handled "$snapshot" "$damaged_snapshot"
next_start "snapshot"
grep -q '"control_mode": "Simulation"' "$config" ||
  fail "the next start was not forced into Simulation: $(grep control_mode "$config")"
check_kept "$snapshot" "$damaged_snapshot"
finish
