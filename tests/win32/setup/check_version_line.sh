#!/usr/bin/env bash
# corvane_setup.exe --check through a pipe prints the size of the program it carries, and
# both executables ask to run as the invoker (no elevation for a name holding "setup").
set -euo pipefail
bin=${1:?usage: check_version_line.sh <bin folder>}
line=$(wine "$bin/corvane_setup.exe" --check | cat)
size=$(stat -c %s "$bin/corvane.exe")
expected="Corvane Setup v0.1.0 (embedded corvane.exe: $size bytes)"
if [ "$line" != "$expected" ]; then
  echo "got:      $line" >&2
  echo "expected: $expected" >&2
  exit 1
fi
for exe in corvane.exe corvane_setup.exe; do
  grep -q 'level="asInvoker"' "$bin/$exe" || { echo "$exe: no asInvoker manifest" >&2; exit 1; }
done
echo "$line"
