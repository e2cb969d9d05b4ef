#!/usr/bin/env bash
# Footprint of the visible window against the minimal Win32 + WGL + Dear ImGui program, side by
# side, each measured by the shared footprint instrument in one run and the same conditions.
#   scripts/footprint_compare.sh [RUNS [SECONDS]]          default 3 runs of 20 s each
# Environment:
#   CORVANE_PERF_DIR   folder of footprint.sh and build.sh (the shared footprint instrument, kept
#                      in shared/perf beside the project's main checkout). By default it is looked
#                      for beside this checkout, beside the main checkout of a worktree, and
#                      beside the local checkout a clone was made from (its origin remote).
#   CORVANE_EXE        the program (default build/windows/bin/corvane.exe)
#   MIN_IMGUI_EXE      the minimal program (default build/perf/min_imgui_win32.exe, built
#                      with the instrument's build.sh when missing)
#   FOOTPRINT_UP_SECONDS how long a program may take to come up before the runs (default 60)
# Each run measures both programs one after the other, alternating which goes first, in a Wine
# prefix of its own (build/wineprefix-footprint) whose session ends between programs. It prints
# the CPU share (percent of one core) and resident memory of each program and the ratios, then
# the range over the runs. The machine may be shared: compare the ratios within one run.
# A run in which a program was not running at the end of its measuring window measured
# nothing: it is shown as dropped and left out of the range; with no run left the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
secs=${2:-20}

# This checkout, the main checkout of a worktree (its common git folder lies in it), and the
# local checkout this one was cloned from: the shared folder sits beside each of them.
perf=${CORVANE_PERF_DIR:-}
looked=()
if [ -z "$perf" ]; then
  common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  origin=$(git -C "$root" remote get-url origin 2>/dev/null || true)
  origin=${origin#file://}
  [ -d "$origin" ] || origin=""
  for candidate in "$root/../shared/perf" "${common:+$(dirname "$common")/../shared/perf}" \
    "${origin:+$origin/../shared/perf}"; do
    [ -n "$candidate" ] || continue
    case " ${looked[*]:-} " in *" $candidate "*) continue ;; esac
    looked+=("$candidate")
    if [ -f "$candidate/footprint.sh" ]; then perf=$candidate; break; fi
  done
fi
if [ -z "$perf" ] || [ ! -f "$perf/footprint.sh" ]; then
  {
    echo "footprint.sh not found: it is the shared footprint instrument, kept in shared/perf"
    echo "beside the project's main checkout (looked in: ${looked[*]:-$perf})."
    echo "Set CORVANE_PERF_DIR to the folder that holds it."
  } >&2
  exit 2
fi
perf=$(cd "$perf" && pwd)

corvane=${CORVANE_EXE:-$root/build/windows/bin/corvane.exe}
minimal=${MIN_IMGUI_EXE:-$root/build/perf/min_imgui_win32.exe}
if [ ! -f "$corvane" ]; then
  echo "no $corvane: build it with scripts/build.sh windows corvane" >&2
  exit 2
fi
if [ ! -f "$minimal" ]; then
  (cd "$root" && bash "$perf/build.sh" "$(dirname "$minimal")" >/dev/null)
fi

export WINEPREFIX=${FOOTPRINT_WINEPREFIX:-$root/build/wineprefix-footprint}
export WINEDEBUG=-all
up_seconds=${FOOTPRINT_UP_SECONDS:-60}
case "$up_seconds" in '' | *[!0-9]*) echo "FOOTPRINT_UP_SECONDS is not a number of seconds" >&2; exit 2 ;; esac
# Wine keeps a new prefix's first session running for a few seconds and writes the prefix out
# when it ends: a session ended by force before that leaves the setting up to the next start,
# inside a measured program's window. So it is waited out (bounded) before it is ended.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "footprint: creating the Wine prefix $WINEPREFIX (once)"
  wineboot -i >/dev/null 2>&1 || true
  timeout "$up_seconds" wineserver -w 2>/dev/null || true
fi
wineserver -k 2>/dev/null || true

# Copies of both programs in a folder of this run: the instrument finds the processes by a name
# nothing else on the machine has, and the program's portable settings stay in the copy's folder.
work=$(mktemp -d /tmp/corvane_footprint.XXXXXX)
starter="" display_pid=""
cleanup() {
  if [ -n "$starter" ]; then kill "$starter" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  if [ -n "$display_pid" ]; then kill "$display_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
tag=$(basename "$work")
cp "$corvane" "$work/corvane.exe"
cp "$minimal" "$work/min_imgui_win32.exe"

# The processes in this prefix whose command line matches a pattern (for a program: its
# copy's path).
prefix_pids() {
  local pid
  for pid in $(pgrep -f -i -- "$1" || true); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "$pid"
  done
  return 0
}

# The instrument begins its window a fixed 6 s after it starts a program, and a first start in
# a prefix (or from a cold disk) can take longer: its start-up would be measured, or no program
# found at the end. So each program is started once before the runs, on a display of this
# script's own, and waited for (at most FOOTPRINT_UP_SECONDS) until it has been up for 3 s
# with the session's wineboot (which sets the prefix up, again when it changed) ended; then its
# session ends, as it ends after every measured start, which all begin from the same state.
now_ms() {
  local t=${EPOCHREALTIME//[!0-9]/}
  echo $((10#$t / 1000))
}
come_up() {
  local name=$1 start seen=-1 now
  (cd "$work" && exec env DISPLAY="$display" wine "$work/$name" "${@:2}" >/dev/null 2>&1) &
  starter=$!
  start=$(now_ms)
  now=$start
  while ((now - start < up_seconds * 1000)); do
    if [ -n "$(prefix_pids "$tag/$name")" ] && [ -z "$(prefix_pids 'wineboot')" ]; then
      ((seen >= 0)) || seen=$now
      ((now - seen < 3000)) || break
    else
      seen=-1
    fi
    sleep 0.2
    now=$(now_ms)
  done
  kill "$starter" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wait "$starter" 2>/dev/null || true
  starter=""
  if ((seen < 0 || now - seen < 3000)); then
    echo "footprint: $name did not come up within $up_seconds s in $WINEPREFIX: nothing measured" >&2
    exit 1
  fi
}
display_file="$work/display"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
display_pid=$!
for _ in $(seq 300); do [ -s "$display_file" ] && break; sleep 0.1; done
display=$(head -1 "$display_file")
if [ -z "$display" ]; then echo "footprint: the virtual display did not start" >&2; exit 1; fi
display=:$display
come_up min_imgui_win32.exe 60
come_up corvane.exe --portable
kill "$display_pid" 2>/dev/null || true
wait "$display_pid" 2>/dev/null || true
display_pid=""

# One program: "cpu rss" from the instrument's report line, or "none" without one.
measure() {
  local line
  # From the run's folder: the minimal program leaves its imgui.ini in the current folder.
  line=$(cd "$work" && bash "$perf/footprint.sh" "$tag/$1" "$secs" -- wine "$work/$1" "${@:2}") ||
    true
  wineserver -k 2>/dev/null || true
  awk '{for (i = 1; i < NF; ++i) { if ($i == "cpu_pct_program") c = $(i + 1);
        if ($i == "rss_mb") r = $(i + 1) } }
       END { if (c == "" || r == "") print "none"; else print c, r }' <<<"$line"
}

# A program that was not running at the end of its window (no resident memory), or fewer of
# whose processes ran at the end than at the start (less CPU time at the end than at the
# start), measured nothing: why, or "" for a figure.
fault() {
  local name=$1 cpu=$2 rss=${3:-}
  if [ "$cpu" = none ]; then
    echo "no report from footprint.sh for $name"
  elif awk -v c="$cpu" -v r="$rss" 'BEGIN { exit !(r <= 0 || c < 0) }'; then
    echo "$name was not running at the end of its measuring window (cpu_pct $cpu, rss_mb $rss)"
  fi
}

printf '%-4s %14s %14s %12s %12s %10s %10s\n' run min_cpu_pct corvane_cpu_pct min_rss_mb \
  corvane_rss_mb cpu_ratio rss_ratio
results=()
dropped=0
for ((run = 1; run <= runs; ++run)); do
  # The minimal program draws for a fixed number of seconds: long enough for warm-up and window.
  min_args=(min_imgui_win32.exe $((secs + 20)))
  cv_args=(corvane.exe --portable)
  if ((run % 2)); then
    read -r mc mr < <(measure "${min_args[@]}")
    read -r cc cr < <(measure "${cv_args[@]}")
  else
    read -r cc cr < <(measure "${cv_args[@]}")
    read -r mc mr < <(measure "${min_args[@]}")
  fi
  why=$(fault min_imgui_win32.exe "$mc" "${mr:-}")
  [ -n "$why" ] || why=$(fault corvane.exe "$cc" "${cr:-}")
  if [ -n "$why" ]; then
    printf '%-4s dropped: %s\n' "$run" "$why"
    dropped=$((dropped + 1))
    continue
  fi
  line=$(awk -v mc="$mc" -v cc="$cc" -v mr="$mr" -v cr="$cr" 'BEGIN {
    printf "%14.2f %14.2f %12.1f %12.1f %10.2f %10.2f", mc, cc, mr, cr,
      (mc > 0 ? cc / mc : 0), (mr > 0 ? cr / mr : 0) }')
  printf '%-4s %s\n' "$run" "$line"
  results+=("$line")
done

if [ ${#results[@]} -eq 0 ]; then
  echo "footprint: no valid run: every run was dropped (see above)" >&2
  exit 1
fi
if ((dropped > 0)); then
  echo "footprint: $dropped of $runs runs dropped; the range is over the other ${#results[@]}"
fi
printf '%s\n' "${results[@]}" | awk '
  function upd(i, v) { if (NR == 1 || v < lo[i]) lo[i] = v; if (NR == 1 || v > hi[i]) hi[i] = v }
  { for (i = 1; i <= 6; ++i) upd(i, $i) }
  END { printf "range %s-%s %s-%s %s-%s %s-%s %s-%s %s-%s\n",
    lo[1], hi[1], lo[2], hi[2], lo[3], hi[3], lo[4], hi[4], lo[5], hi[5], lo[6], hi[6] }' |
  awk '{ printf "%-4s %14s %14s %12s %12s %10s %10s\n", "all", $2, $3, $4, $5, $6, $7 }'
