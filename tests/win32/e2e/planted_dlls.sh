#!/usr/bin/env bash
# Libraries planted beside the programs under the names of system libraries they use
# (dwmapi.dll, opengl32.dll, xinput1_4.dll) are never loaded: not by the installer when
# it starts (as from Downloads), not by corvane.exe while its window draws every page.
# The window still renders (the screenshots are written) with opengl32.dll from System32.
# WINEDLLOVERRIDES prefers a native copy of those names wherever one is found, as Windows
# would, so a search that reaches the program's folder picks up the planted one.
#   PLANTED_DIR  the folder of the planted libraries (bin/planted)
source "$(dirname "$0")/e2e_lib.sh"
: "${PLANTED_DIR:?}" "${CORVANE_SETUP_EXE:?}"
export WINEDLLOVERRIDES="mscoree,mshtml=;dwmapi,opengl32,xinput1_4=n,b"

cp "$PLANTED_DIR"/dwmapi.dll "$PLANTED_DIR"/opengl32.dll "$PLANTED_DIR"/xinput1_4.dll "$work/"
cp "$CORVANE_SETUP_EXE" "$work/corvane_setup.exe"

out=$(timeout --kill-after=5 60 wine "$work/corvane_setup.exe" --check 2>/dev/null)
case "$out" in
  "Corvane Setup v"*) ;;
  *) fail "corvane_setup.exe --check printed: $out" ;;
esac

shots="$work/shots"
mkdir -p "$shots"
timeout --kill-after=5 150 wine "$work/corvane.exe" --portable --screenshot-dir "$(winpath "$shots")" \
  >/dev/null 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "corvane.exe --screenshot-dir exited with $rc"
count=$(find "$shots" -name '*.png' -size +1k | wc -l)
[ "$count" -ge 5 ] || fail "only $count page screenshots were written"

for name in dwmapi opengl32 xinput1_4; do
  [ -e "$work/$name.dll.loaded" ] && fail "the planted $name.dll was loaded"
done
finish
