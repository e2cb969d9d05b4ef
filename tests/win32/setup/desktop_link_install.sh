#!/usr/bin/env bash
# The README's silent install in a prefix as `wineboot -i` makes it for a new user, in
# which the profile's Desktop is a link to the home folder (Wine links it there when the
# home has no Desktop folder). Wine runs the installer as administrator, so every write
# refuses links on its way: the Desktop, a link the user chose, is used where it really
# is, and the install succeeds; a link planted in that folder at the shortcut's name is
# still refused, and the file behind it keeps its content. The uninstall removes the
# shortcut from where it really is.
#   $1  the folder of the built programs
set -u
bin=${1:?usage: desktop_link_install.sh <bin folder>}
root=$(mktemp -d "${TMPDIR:-/tmp}/corvane-desktop-link.XXXXXX")
export HOME="$root/home" WINEPREFIX="$root/prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# The fake program the installer launches ends by itself soon.
export CORVANE_FAKE_CORVANE_LOG="Z:$(printf '%s' "$root/fake.log" | tr '/' '\\')" CORVANE_FAKE_CORVANE_LIFETIME_MS=3000
mkdir -p "$HOME"

cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$root"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

timeout --kill-after=10 600 wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot -i" >&2; exit 1; }
desktop="$WINEPREFIX/drive_c/users/$(id -un)/Desktop"
[ -L "$desktop" ] || { echo "FAIL: the new prefix's Desktop is not a link" >&2; exit 1; }
real=$(readlink -f "$desktop")
[ "$real" = "$(readlink -f "$HOME")" ] || fail "the Desktop leads to $real, not the home folder"

setup() {
  timeout --kill-after=10 300 wine "$bin/corvane_setup_fake.exe" --silent 2> "$root/setup.err"
}

setup
rc=$?
[ "$rc" -eq 0 ] || fail "the silent install: exit $rc ($(cat "$root/setup.err"))"
link="$real/Corvane.lnk"
if [ -L "$link" ] || [ ! -f "$link" ]; then
  fail "no shortcut file where the Desktop really is ($link)"
fi
ls -A "$real" | grep -q 'Corvane\.lnk\.tmp' && fail "a temporary shortcut file stayed behind"

# The uninstall takes the shortcut from where the install put it. (Run as administrator, as
# under Wine, it leaves uninstall.exe and its folder, and says so: exit 3.)
uninstaller="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Corvane/uninstall.exe"
timeout --kill-after=10 300 wine "$uninstaller" --uninstall /S 2> "$root/uninstall.err"
rc=$?
[ "$rc" -eq 3 ] || fail "the silent uninstall: exit $rc, not 3 ($(cat "$root/uninstall.err"))"
grep -q 'Corvane.lnk' "$root/uninstall.err" && fail "the uninstall names the shortcut: $(cat "$root/uninstall.err")"
[ -e "$link" ] && fail "the shortcut where the Desktop really is stayed after the uninstall"

# A link planted at the shortcut's name in that folder, to someone else's file.
rm -f "$link"
printf "someone else's shortcut" > "$root/victim.lnk"
ln -s "$root/victim.lnk" "$link"
setup
rc=$?
[ "$rc" -eq 3 ] || fail "the install over a planted link: exit $rc, not 3"
grep -q 'refused while elevated' "$root/setup.err" || fail "no refusal named: $(cat "$root/setup.err")"
[ "$(cat "$root/victim.lnk")" = "someone else's shortcut" ] || fail "the file behind the link was changed"
[ -L "$link" ] || fail "the planted link was replaced"
ls -A "$real" | grep -q 'Corvane\.lnk\.tmp' && fail "a temporary shortcut file stayed behind"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "PASS"
