#!/usr/bin/env bash
# Configures and builds one of the project's build trees.
#   scripts/build.sh [--progress] native|asan|tsan|fuzz|windows [target...]
# Without targets it builds everything of that tree; --progress shows each step.
# It first installs what the build needs (scripts/setup.sh: packages, Dear ImGui's sources), so
# that it works on a fresh clone; run.sh and test.sh, which run setup themselves, skip that.
# Warnings are errors in the g++ and MinGW trees (CORVANE_STRICT_WARNINGS, ON unless set to
# OFF): the same configuration as scripts/run.sh and scripts/test.sh, so that switching
# between the three neither reconfigures and rebuilds a tree nor misses ccache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/build.sh [--progress] native|asan|tsan|fuzz|windows [target...]"
# The call is checked before anything is installed or built: --help only prints the usage,
# a wrong call says what is wrong (exit 2).
wrong_call() {
  printf 'build.sh: %s\n%s\n' "$1" "$usage" >&2
  exit 2
}
for arg in "$@"; do
  case "$arg" in -h | --help) echo "$usage"; exit 0 ;; esac
done
quiet=(--quiet)
if [ "${1:-}" = "--progress" ]; then quiet=(); shift; fi
[ $# -gt 0 ] || wrong_call "no build kind given"
kind=$1
shift
case "$kind" in
  native | asan | tsan | fuzz | windows) ;;
  *) wrong_call "unknown build kind: $kind" ;;
esac
for t in "$@"; do
  case "$t" in -*) wrong_call "unknown option: $t (targets follow the build kind)" ;; esac
done
if [ "${CORVANE_SETUP_DONE:-0}" != 1 ]; then bash "$root/scripts/setup.sh"; fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
dir="$root/build/$kind"
common=(-S "$root" -B "$dir" -G Ninja -Wno-dev)
strict=${CORVANE_STRICT_WARNINGS:-ON}
case "$kind" in
  native)  args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=address -DCORVANE_BENCHMARKS=OFF) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=thread -DCORVANE_BENCHMARKS=OFF) ;;
  fuzz)    args=(-DCMAKE_BUILD_TYPE=Debug -DCORVANE_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
           strict=OFF ;;  # the warning set is the one g++ and MinGW agree on; clang differs
  windows) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake") ;;
esac
args+=(-DCORVANE_STRICT_WARNINGS="$strict")
# Configure on the first build, and again when the warning setting changes.
cached=$(sed -n 's/^CORVANE_STRICT_WARNINGS:BOOL=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
if [ ! -f "$dir/build.ninja" ] || [ "$cached" != "$strict" ]; then
  cmake "${common[@]}" "${args[@]}" >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" "${targets[@]}" -- "${quiet[@]}"
