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
# Each run measures both programs one after the other, alternating which goes first, in a Wine
# prefix of its own (build/wineprefix-footprint) whose session ends between programs. It prints
# the CPU share (percent of one core) and resident memory of each program and the ratios, then
# the range over the runs. The machine may be shared: compare the ratios within one run.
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
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1 || true
wineserver -k 2>/dev/null || true

# Copies of both programs in a folder of this run: the instrument finds the processes by a name
# nothing else on the machine has, and the program's portable settings stay in the copy's folder.
work=$(mktemp -d /tmp/corvane_footprint.XXXXXX)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
tag=$(basename "$work")
cp "$corvane" "$work/corvane.exe"
cp "$minimal" "$work/min_imgui_win32.exe"

# One program: "cpu rss" from the instrument's report line.
measure() {
  local line
  # From the run's folder: the minimal program leaves its imgui.ini in the current folder.
  line=$(cd "$work" && bash "$perf/footprint.sh" "$tag/$1" "$secs" -- wine "$work/$1" "${@:2}")
  wineserver -k 2>/dev/null || true
  awk '{for (i = 1; i < NF; ++i) { if ($i == "cpu_pct_program") c = $(i + 1);
        if ($i == "rss_mb") r = $(i + 1) } } END { print c + 0, r + 0 }' <<<"$line"
}

printf '%-4s %14s %14s %12s %12s %10s %10s\n' run min_cpu_pct corvane_cpu_pct min_rss_mb \
  corvane_rss_mb cpu_ratio rss_ratio
results=()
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
  line=$(awk -v mc="$mc" -v cc="$cc" -v mr="$mr" -v cr="$cr" 'BEGIN {
    printf "%14.2f %14.2f %12.1f %12.1f %10.2f %10.2f", mc, cc, mr, cr,
      (mc > 0 ? cc / mc : 0), (mr > 0 ? cr / mr : 0) }')
  printf '%-4s %s\n' "$run" "$line"
  results+=("$line")
done

printf '%s\n' "${results[@]}" | awk '
  function upd(i, v) { if (NR == 1 || v < lo[i]) lo[i] = v; if (NR == 1 || v > hi[i]) hi[i] = v }
  { for (i = 1; i <= 6; ++i) upd(i, $i) }
  END { printf "range %s-%s %s-%s %s-%s %s-%s %s-%s %s-%s\n",
    lo[1], hi[1], lo[2], hi[2], lo[3], hi[3], lo[4], hi[4], lo[5], hi[5], lo[6], hi[6] }' |
  awk '{ printf "%-4s %14s %14s %12s %12s %10s %10s\n", "all", $2, $3, $4, $5, $6, $7 }'
