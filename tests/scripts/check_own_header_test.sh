#!/usr/bin/env bash
# scripts/check_own_header.sh on a small source tree: it names the .cpp files that do not
# include their own header first, and --fix moves (or adds) that include to the front
# without reordering the others.
#   tests/scripts/check_own_header_test.sh <scratch folder>
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_own_header.sh
work=${1:?usage: check_own_header_test.sh <scratch folder>}
rm -rf "$work"
mkdir -p "$work/src/core/win32"
cd "$work/src"
fail() { echo "FAIL: $*" >&2; exit 1; }

touch core/good.h core/second.h core/alone.h core/missing.h core/win32/handle.h
printf '#include "core/good.h"\n\n#include <vector>\n' > core/good.cpp
printf '#include "core/other.h"\n#include "core/second.h"\n\n#include <vector>\n' > core/second.cpp
printf '// Why this file exists.\n\n#include <vector>\n\n#include "core/alone.h"\n\nint x;\n' > core/alone.cpp
printf '#include <vector>\n\nint y;\n' > core/missing.cpp
printf '#include <windows.h>\n\n#include "core/a.h"\n#include "core/win32/handle.h"\n#include "core/z.h"\n' \
  > core/win32/handle.cpp
printf '#include <vector>\n' > core/no_header.cpp

if out=$(bash "$check" "$work/src" 2>&1); then fail "check passed on a tree at fault: $out"; fi
for f in core/second.cpp core/alone.cpp core/missing.cpp core/win32/handle.cpp; do
  grep -q "src/$f" <<<"$out" || fail "check did not name $f: $out"
done
for f in core/good.cpp core/no_header.cpp; do
  if grep -q "src/$f" <<<"$out"; then fail "check named $f: $out"; fi
done

bash "$check" --fix "$work/src" >/dev/null
expect() {
  local file=$1 want=$2
  [ "$(cat "$file")" = "$(printf '%b' "$want")" ] || fail "$file after --fix:
$(cat "$file")"
}
expect core/good.cpp '#include "core/good.h"\n\n#include <vector>'
expect core/second.cpp '#include "core/second.h"\n\n#include "core/other.h"\n\n#include <vector>'
expect core/alone.cpp '// Why this file exists.\n\n#include "core/alone.h"\n\n#include <vector>\n\nint x;'
expect core/missing.cpp '#include "core/missing.h"\n\n#include <vector>\n\nint y;'
expect core/win32/handle.cpp \
  '#include "core/win32/handle.h"\n\n#include <windows.h>\n\n#include "core/a.h"\n#include "core/z.h"'
expect core/no_header.cpp '#include <vector>'
bash "$check" "$work/src" >/dev/null || fail "check failed after --fix"
echo "own header check: ok"
