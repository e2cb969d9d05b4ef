#!/usr/bin/env bash
# Fails when a .cpp under src/ that has a header of the same name beside it does not
# include that header first. Included before anything else, the header is compiled once
# with nothing in front of it, which proves that it includes all it needs itself.
#   scripts/check_own_header.sh         name the files at fault and fail if any is
#   scripts/check_own_header.sh --fix   move the own header to the first include line (or
#                                       add it there), followed by a blank line; the other
#                                       includes keep their order
# The source folder can be given after the options (default: the project's src/).
set -euo pipefail
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

faults=0 fixed=0
while IFS= read -r -d '' cpp; do
  cpp=${cpp#./}
  own=${cpp%.cpp}.h
  [ -f "$own" ] || continue
  # Line numbers of the first include and of the own header's include (by its path from
  # src/ or, if written so, by its bare name); 0 when there is none.
  read -r first first_is_own own_line < <(awk -v own="$own" -v bare="${own##*/}" '
    /^[ \t]*#[ \t]*include[ \t]/ {
      target = $0; sub(/^[^"<]*["<]/, "", target); sub(/[">].*/, "", target)
      is_own = (target == own || target == bare) && $0 ~ /"/
      if (!first) { first = FNR; first_is_own = is_own }
      if (is_own && !own_line) own_line = FNR
    }
    END { print first + 0, first_is_own + 0, own_line + 0 }' "$cpp")
  [ "$first_is_own" -eq 1 ] && continue
  faults=$((faults + 1))
  if [ "$fix" -eq 0 ]; then
    if [ "$own_line" -eq 0 ]; then
      echo "src/$cpp: does not include \"$own\"" >&2
    else
      echo "src/$cpp:$own_line: \"$own\" is not the first include (line $first is)" >&2
    fi
    continue
  fi
  # The own header goes in front of the first include, with a blank line after it. Where
  # it stood, its line goes; so does one of the blank lines around it when it stood alone
  # between two of them (or between a blank line and the end of the file).
  awk -v own="$own" -v first="$first" -v own_line="$own_line" '
    { line[FNR] = $0; n = FNR }
    END {
      drop_next = 0
      if (own_line > 0 && line[own_line - 1] ~ /^[ \t]*$/ && \
          (own_line == n || line[own_line + 1] ~ /^[ \t]*$/)) drop_next = 1
      at = first > 0 ? first : 1
      for (i = 1; i <= n; i++) {
        if (i == at) { print "#include \"" own "\""; print "" }
        if (i == own_line) continue
        if (drop_next && i == own_line + 1) continue
        print line[i]
      }
    }' "$cpp" > "$cpp.tmp"
  mv "$cpp.tmp" "$cpp"
  fixed=$((fixed + 1))
done < <(find . -name '*.cpp' -print0 | sort -z)

if [ "$fix" -eq 1 ]; then
  echo "own header first: $fixed file(s) changed"
  exit 0
fi
if [ "$faults" -gt 0 ]; then
  echo "own header first: $faults file(s) do not include their own header first (scripts/check_own_header.sh --fix)" >&2
  exit 1
fi
echo "own header first: ok"
