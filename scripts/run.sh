#!/usr/bin/env bash
# Builds corvane.exe (the program alone, not the tests) and runs it under Wine. Arguments
# pass through: scripts/run.sh --probe
#
# The program runs in a Wine prefix of the project's own, build/wineprefix-run (set
# WINEPREFIX to use another), so that a trial run never registers autostart or writes
# settings in your own Wine prefix. Without a display the window is drawn on a virtual
# one (Xvfb), where nobody sees it. Ctrl+C ends the program cleanly (see the end).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The program has no -h or --help of its own (it ignores options it does not know): here
# they print the usage, before anything is installed or built. The value of an option that
# takes one is passed on whatever it is.
usage="usage: scripts/run.sh [corvane.exe arguments...]   (e.g. --probe, --portable; see README)"
value_next=0
for arg in "$@"; do
  if [ "$value_next" = 1 ]; then value_next=0; continue; fi
  case "$arg" in
    -h | --help) echo "$usage"; exit 0 ;;
    --screenshot-dir | --wait-pid) value_next=1 ;;
  esac
done
bash "$root/scripts/setup.sh"
export CORVANE_SETUP_DONE=1  # scripts/build.sh need not check again
# The flags scripts/test.sh builds with: one configuration of build/windows for both, so
# switching between them neither reconfigures and rebuilds the tree nor misses ccache.
export CORVANE_STRICT_WARNINGS=ON

exe="$root/build/windows/bin/corvane.exe"
if [ ! -f "$exe" ]; then
  echo "run: first build of corvane.exe: about 225 files to compile (see README: a few"
  echo "run: minutes on an idle 8-core machine, much longer on a busy one)"
fi
bash "$root/scripts/build.sh" --progress windows corvane

export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix-run}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# --probe and --safe-stock run once from the console and open no window: they need no display.
one_shot=0
for arg in "$@"; do case "$arg" in --probe|--safe-stock) one_shot=1 ;; esac; done
xvfb_pid=""
# The virtual display goes last: the prefix's Wine session (started by this run) is given a
# few seconds to end first, so that no Wine process loses its display under it.
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    if [ "${already_running:-0}" = 0 ]; then timeout 10 wineserver -w 2>/dev/null || true; fi
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_xvfb EXIT
if [ "$one_shot" = 0 ] && [ -z "${DISPLAY:-}" ]; then
  # Xvfb in a session of its own, so that Ctrl+C in this terminal does not take the
  # display away from the program while it shuts down.
  display_file=$(mktemp)
  setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 300); do [ -s "$display_file" ] && break; sleep 0.1; done
  display=$(head -1 "$display_file")
  rm -f "$display_file"
  if [ -z "$display" ]; then echo "run: the virtual display did not start" >&2; exit 1; fi
  export DISPLAY=:$display
  echo "run: no display here: the window is on a virtual display ($DISPLAY) and cannot be seen"
fi

# The prefix is created with the display already set, and its first Wine session (which
# wineboot leaves running for a while) is waited out: a program that joined a session
# started without a display could not open its window.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run: creating the Wine prefix $WINEPREFIX (once)"
  wineboot -i
  wineserver -w
fi

# A second start in the same prefix only asks the running instance to show its window and
# ends at once: say so, rather than ending without a word.
running_here() {
  local pid
  for pid in $(pgrep -f -i -- 'corvane\.exe' || true); do
    { tr '\0' '\n' < "/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
already_running=0
if [ "$one_shot" = 0 ] && running_here; then already_running=1; fi

# Ctrl+C reaches this script (the program runs as its background job, which ignores it):
# the script ends the prefix's Wine session, and the program, told that the session
# ends, stops its control loop (stock values back) before Wine ends it. (--shutdown: a
# plain session end would start the session again, with the programs of its Run key.)
stopped=0
stop_program() {
  stopped=1
  echo "run: stopping corvane.exe (stock values back, then the Wine session ends)"
  wineboot --end-session --shutdown >/dev/null 2>&1 || true
}
trap stop_program INT TERM
if [ "$one_shot" = 1 ]; then
  echo "run: running corvane.exe $* once (no window)"
else
  echo "run: starting corvane.exe; Ctrl+C ends it cleanly"
fi
status=0
wine "$exe" "$@" &
program=$!
while kill -0 "$program" 2>/dev/null; do
  { wait "$program" && status=0 || status=$?; } 2>/dev/null
done
trap - INT TERM
if [ "$stopped" = 1 ]; then
  echo "run: corvane.exe ended"
  exit 0
fi
if [ "$already_running" = 1 ] && [ "$status" = 0 ]; then
  echo "run: corvane.exe was already running in $WINEPREFIX: the running instance was asked to show its window"
fi
exit "$status"
