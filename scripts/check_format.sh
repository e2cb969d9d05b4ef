#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted as .clang-format says.
#   scripts/check_format.sh         list the files that differ and fail if any does
#   scripts/check_format.sh --fix   format them in place
# Only the project's own files (tracked by git, or found under these folders outside a
# checkout); Dear ImGui in .deps/ and the build trees are never touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}
folders=(src tests benchmarks fuzz)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}")
else
  mapfile -t files < <(find "${folders[@]}" -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 "$clang_format" -i --style=file
  echo "format: ${#files[@]} files formatted"
  exit 0
fi
# clang-format names each file that differs in a "code should be clang-formatted" line.
bad=$(printf '%s\0' "${files[@]}" \
  | xargs -0 -P "$(nproc)" -n 20 "$clang_format" --style=file --dry-run 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: \(warning\|error\): code should be clang-formatted.*/\1/p' \
  | sort -u)
if [ -n "$bad" ]; then
  printf 'not formatted: %s\n' $bad
  echo "format: $(wc -l <<<"$bad") of ${#files[@]} files differ from .clang-format (scripts/check_format.sh --fix)"
  exit 1
fi
echo "format: ${#files[@]} files ok"
