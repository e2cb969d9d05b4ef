#!/usr/bin/env bash
# scripts/build.sh, test.sh and run.sh check their call before anything runs: -h and --help
# print the usage line and exit 0, a wrong call says what is wrong with the usage line and
# exits 2, and neither installs, configures, builds nor starts Wine. The scripts run from a
# copy, with every program they could start replaced by one that only records its name.
#   tests/scripts/script_usage_test.sh <scratch folder>
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../.." && pwd)/scripts
work=${1:?usage: script_usage_test.sh <scratch folder>}
rm -rf "$work"
mkdir -p "$work/checkout" "$work/bin"
cp -r "$scripts" "$work/checkout/scripts"
fail() { echo "FAIL: $*" >&2; exit 1; }

ran="$work/ran"
for tool in dpkg-query apt-get apt sudo cmake ctest ninja clang-format git wine wine64 wineboot \
  wineserver Xvfb xvfb-run setsid; do
  printf '#!/bin/sh\necho %s >> "%s"\nexit 97\n' "$tool" "$ran" > "$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

# script, arguments, expected exit code, expected text (in stdout for 0, in stderr otherwise)
cases=(
  "build.sh|--help|0|usage: scripts/build.sh"
  "build.sh|-h|0|usage: scripts/build.sh"
  "build.sh|--progress --help|0|usage: scripts/build.sh"
  "build.sh|native corvane --help|0|usage: scripts/build.sh"
  "build.sh||2|build.sh: no build kind given"
  "build.sh|--progress|2|build.sh: no build kind given"
  "build.sh|nativ|2|build.sh: unknown build kind: nativ"
  "build.sh|native --bogus|2|build.sh: unknown option: --bogus"
  "test.sh|--help|0|usage: scripts/test.sh"
  "test.sh|-h|0|usage: scripts/test.sh"
  "test.sh|native|2|test.sh: unknown argument: native"
  "run.sh|--help|0|usage: scripts/run.sh"
  "run.sh|--portable -h|0|usage: scripts/run.sh"
)
for c in "${cases[@]}"; do
  IFS='|' read -r script args want_code want_text <<<"$c"
  rm -f "$ran"
  code=0
  # shellcheck disable=SC2086  # the arguments are words
  env -u CORVANE_SETUP_DONE PATH="$work/bin:$PATH" \
    bash "$work/checkout/scripts/$script" $args >"$work/out" 2>"$work/err" </dev/null || code=$?
  what="$script $args"
  [ "$code" = "$want_code" ] || fail "$what: exit $code, expected $want_code
$(cat "$work/out" "$work/err")"
  [ ! -f "$ran" ] || fail "$what ran $(tr '\n' ' ' <"$ran")before checking its call"
  stream="$work/err"
  [ "$want_code" = 0 ] && stream="$work/out"
  grep -qF -- "$want_text" "$stream" || fail "$what: no \"$want_text\" in:
$(cat "$work/out" "$work/err")"
  if [ "$want_code" != 0 ]; then
    grep -qF "usage: scripts/$script" "$work/err" || fail "$what: no usage line: $(cat "$work/err")"
  fi
  if grep -q "line [0-9]*:" "$work/out" "$work/err"; then
    fail "$what: a shell error instead of a message: $(cat "$work/out" "$work/err")"
  fi
done

# A right call goes on to the setup (here its first program only records that it ran): the
# check above would catch it. The value of run.sh's --screenshot-dir is the program's.
for c in "build.sh|native" "run.sh|--screenshot-dir --help" "run.sh|--probe"; do
  IFS='|' read -r script args <<<"$c"
  rm -f "$ran"
  # shellcheck disable=SC2086
  env -u CORVANE_SETUP_DONE PATH="$work/bin:$PATH" \
    bash "$work/checkout/scripts/$script" $args >"$work/out" 2>&1 </dev/null || true
  grep -qx dpkg-query "$ran" 2>/dev/null || fail "$script $args did not go on to the setup:
$(cat "$work/out")"
done
echo "script usage: ok"
