#!/usr/bin/env bash
# corvane.exe and corvane_setup.exe import only KnownDLLs (and the few libraries every
# Windows loads from System32 before any program code runs). A library that is no
# KnownDLL is searched for beside the program first, before the program can say where
# it wants its libraries from: one planted in Downloads would run in the installer, one
# in the install folder in the elevated copy.
#   $1  the folder holding both programs
set -u
bin=${1:?usage: dll_imports.sh <bin folder>}
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
allowed="advapi32.dll combase.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll
ntdll.dll ole32.dll oleaut32.dll rpcrt4.dll setupapi.dll shell32.dll shlwapi.dll user32.dll
ws2_32.dll"
failures=0
for exe in corvane.exe corvane_setup.exe; do
  [ -f "$bin/$exe" ] || { echo "FAIL: $bin/$exe missing" >&2; failures=$((failures + 1)); continue; }
  imports=$("$objdump" -p "$bin/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r')
  [ -n "$imports" ] || { echo "FAIL: no imports read from $exe" >&2; failures=$((failures + 1)); }
  for dll in $imports; do
    if ! printf '%s\n' $allowed | grep -qx -- "$dll"; then
      echo "FAIL: $exe imports $dll, which is no KnownDLL" >&2
      failures=$((failures + 1))
    fi
  done
  echo "$exe imports: $(echo $imports)"
done
[ "$failures" -eq 0 ] || exit 1
echo PASS
