#!/usr/bin/env bash
# Runs every test: native (plain, AddressSanitizer + UBSan, ThreadSanitizer for the
# threaded parts), a short fuzzing run, and the Windows build's tests under Wine.
#   scripts/test.sh            (no arguments; CORVANE_FUZZ_SECONDS sets each fuzzer's time)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The call is checked before anything is installed or built.
usage="usage: scripts/test.sh   (runs every test; takes no arguments)"
case "${1:-}" in
  "") ;;
  -h | --help) echo "$usage"; exit 0 ;;
  *) printf 'test.sh: unknown argument: %s\n%s\n' "$1" "$usage" >&2; exit 2 ;;
esac
cd "$root"
bash scripts/setup.sh
export CORVANE_SETUP_DONE=1  # scripts/build.sh need not check again
jobs=$(nproc)
# Our code compiles without warnings under g++ and MinGW (-Wpedantic -Wshadow -Werror).
export CORVANE_STRICT_WARNINGS=ON

# Each section's wall time is printed when the next one starts, and at the end.
section_name="" section_start=$SECONDS
section() {
  if [ -n "$section_name" ]; then
    printf -- '---- %s: %d s\n' "$section_name" $((SECONDS - section_start))
  fi
  section_name=$1 section_start=$SECONDS
  [ -n "$1" ] && printf '\n==== %s ====\n' "$1"
  return 0
}

section "formatting"
bash scripts/check_format.sh

section "includes"
bash scripts/check_includes.sh
bash scripts/check_own_header.sh

section "native build and tests"
bash scripts/build.sh native
ctest --test-dir build/native --output-on-failure -j "$jobs"

section "AddressSanitizer + UBSan"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

section "ThreadSanitizer (threaded parts)"
# This tree builds only the test files that hold the threaded suites.
bash scripts/build.sh tsan
TSAN_OPTIONS=halt_on_error=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threaded

section "fuzzing (short run)"
# This tree builds only the fuzz programs and the layers they reach.
bash scripts/build.sh fuzz
for fuzzer in build/fuzz/bin/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  "$fuzzer" -max_total_time="${CORVANE_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 "$corpus" "${seeds[@]}" \
    > "build/fuzz/$name.log" 2>&1 || { tail -50 "build/fuzz/$name.log"; exit 1; }
  tail -1 "build/fuzz/$name.log"
done

section "Windows build and tests under Wine"
bash scripts/build.sh windows
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --test-dir build/windows --output-on-failure -j "$jobs"
section ""
printf -- '---- all: %d s\n' "$SECONDS"
