#!/usr/bin/env bash
# The temperature query of a program whose user set a .NET profiler (it would load into
# PowerShell, which an elevated copy starts elevated), modules of their own and a current
# folder they can write: System32's powershell.exe (the stand-in, put in this prefix's
# System32 for the run) sees none of it, takes its modules from System32 alone and starts
# there, and still gets the system's own variables (ProgramFiles, PATHEXT, ...). A control
# run of the stand-in, started the ordinary way, shows that the variables do reach a
# process that inherits its environment.
#   FAKE_POWERSHELL  the stand-in powershell.exe (bin/powershell.exe)
source "$(dirname "$0")/e2e_lib.sh"
: "${FAKE_POWERSHELL:?}"

shell_dir="$WINEPREFIX/drive_c/windows/system32/WindowsPowerShell/v1.0"
cp "$shell_dir/powershell.exe" "$work/powershell.stub" || fail "no powershell.exe in System32"
put_back() {
  cp "$work/powershell.stub" "$shell_dir/powershell.exe"
  rm -f "$shell_dir/powershell.exe.LOG" "$shell_dir/powershell.exe.STDOUT"
  cleanup
}
trap put_back EXIT
cp "$FAKE_POWERSHELL" "$shell_dir/powershell.exe"
# Its settings beside it: started by the program, it sees no variable of the test's.
record="$work/powershell.log"
printf '%s' "$(winpath "$record")" > "$shell_dir/powershell.exe.LOG"
printf 'LHM:55.5\r\n' > "$shell_dir/powershell.exe.STDOUT"

user="$work/user"
mkdir -p "$user/Modules"
export COR_ENABLE_PROFILING=1 COR_PROFILER='{cf0d821e-299b-5307-a3d8-b283c03916db}'
export COR_PROFILER_PATH="$(winpath "$user/profiler.dll")" CORECLR_ENABLE_PROFILING=1
export COMPLUS_ProfAPI_ProfilerCompatibilitySetting=EnableV2Profiler
export PSModulePath="$(winpath "$user/Modules")"
cd "$user" || exit 1

powershell='C:\windows\system32\WindowsPowerShell\v1.0\powershell.exe'
timeout --kill-after=5 60 wine "$powershell" control > /dev/null 2>&1
grep -q '^[0-9]* COR_ENABLE_PROFILING=1$' "$record" 2>/dev/null ||
  fail "the control run did not see the profiler variable"
grep -qiF "PSModulePath=$(winpath "$user/Modules")" "$record" 2>/dev/null ||
  fail "the control run did not see the user's PSModulePath"
rm -f "$record"

# The program, started in the user's folder, until its first temperature query has ended.
wine explorer /desktop=psquery,800x600 "$work/corvane.exe" --portable --minimized > /dev/null 2>&1 &
for _ in $(seq 1 120); do
  grep -q '^END$' "$record" 2>/dev/null && break
  sleep 0.5
done
[ -f "$record" ] || fail "the program ran no PowerShell query: $(cat "$data/corvane.log" 2>/dev/null)"
grep -q '^RUN 6$' "$record" || fail "not the temperature query: $(head -3 "$record")"
grep -qix 'CWD [0-9]* C:\\windows\\system32' "$record" ||
  fail "not started in System32: $(grep '^CWD' "$record")"
grep -qix '[0-9]* PSModulePath=C:\\windows\\system32\\WindowsPowerShell\\v1.0\\Modules' "$record" ||
  fail "PSModulePath is not System32's alone: $(grep -i 'PSModulePath' "$record")"
# What a real PowerShell expects of Windows: the system's own variables reach it.
for name in ProgramFiles ProgramData PATHEXT PROCESSOR_ARCHITECTURE; do
  grep -qiE "^[0-9]+ $name=." "$record" || fail "$name did not reach PowerShell"
done
if grep -qiE '^[0-9]+ (COR_|CORECLR_|COMPLUS_)' "$record"; then
  fail "a profiler variable reached PowerShell: $(grep -iE '^[0-9]+ (COR_|CORECLR_|COMPLUS_)' "$record")"
fi
if grep -qiF "$(winpath "$user")" "$record"; then
  fail "the user's folder reached PowerShell: $(grep -iF "$(winpath "$user")" "$record")"
fi
finish
