#!/usr/bin/env bash
# Builds corvane.exe and runs it under Wine (through a virtual X display when there is
# none). Arguments pass through: scripts/run.sh --probe
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/build.sh" windows >/dev/null
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exe="$root/build/windows/bin/corvane.exe"
if [ -n "${DISPLAY:-}" ]; then
  exec wine "$exe" "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" wine "$exe" "$@"
