#!/usr/bin/env bash
# Eight screen-reader walks of the window at once, each from a process of its own, again and
# again for 40 s, at 880 x 600: every walk reaches the end of the tree. Then, beside a
# client that stopped after twenty elements and keeps them, and one killed in the middle
# of its walk, the window still answers, Ctrl+3 and Ctrl+1 still switch its page, and the
# end of the session still ends the program.
source "$(dirname "$0")/e2e_lib.sh"
: "${UIA_WALKER:?}"
cp "$UIA_WALKER" "$work/uia_walker.exe"
walker() { wine "$work/uia_walker.exe" "$@" 2>/dev/null | tr -d '\r'; }

log="$data/corvane.log"
wine "$work/corvane.exe" --portable > /dev/null 2>&1 &
wait_for "grep -q create_app '$log' 2>/dev/null" || fail "the program did not start: $(cat "$log" 2>/dev/null)"
walker size 880 600

walks=()
for n in 1 2 3 4 5 6 7 8; do
  walker walk 40 > "$work/walk-$n.txt" &
  walks+=($!)
done
wait "${walks[@]}"
for n in 1 2 3 4 5 6 7 8; do
  out=$(cat "$work/walk-$n.txt")
  case "$out" in
    *stalled*) fail "walk $n stopped: $(tail -1 <<< "$out")" ;;
    "walked "*) ;;
    *) fail "walk $n did not run: $out" ;;
  esac
done
echo "$(cat "$work"/walk-*.txt | grep -c walked) walks in 40 s, of up to $(cat "$work"/walk-*.txt | awk '/^walked/ && $2 > m { m = $2 } END { print m + 0 }') elements"

# Then a client stops after twenty elements and keeps them, and another is killed in
# the middle of its walk.
wine "$work/uia_walker.exe" stop 20 > "$work/stopped.txt" 2> /dev/null &
wait_for "grep -q stopped '$work/stopped.txt'" || fail "the client that stops did not walk: $(cat "$work/stopped.txt")"
wine "$work/uia_walker.exe" walk 20 > /dev/null 2>&1 &
gone=$!
sleep 2
kill -9 "$gone"

out=$(walker page 3 ALGORITHM)
[ "$out" = "page ALGORITHM" ] || fail "Ctrl+3 after the walks: $out"
out=$(walker page 1 HOME)
[ "$out" = "page HOME" ] || fail "Ctrl+1 after the walks: $out"

# The end of the session ends the program (it saves and puts stock values back first).
timeout 60 wineboot --end-session --shutdown > /dev/null 2>&1
wait_for '[ -z "$(prefix_processes corvane.exe)" ]' || fail "the program did not end with the session"
finish
