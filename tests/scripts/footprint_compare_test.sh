#!/usr/bin/env bash
# scripts/footprint_compare.sh with a scripted footprint instrument and stand-ins for Wine and
# Xvfb: each program is up before the first measurement, a run in which a program was not
# running at the end of its window is shown as dropped and kept out of the range, the script
# fails when no run is left, and a program that never comes up is not measured at all.
#   tests/scripts/footprint_compare_test.sh <scratch folder>
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/footprint_compare.sh
work=${1:?usage: footprint_compare_test.sh <scratch folder>}
rm -rf "$work"
mkdir -p "$work/bin" "$work/perf" "$work/exe"
work=$(cd "$work" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
log="$work/log"

# Wine: records the start and runs until it is ended (at once when told to fail).
cat >"$work/bin/wine" <<EOF
#!/usr/bin/env bash
echo "wine \${1##*/}" >> "$log"
[ "\${FAKE_WINE_FAILS:-0}" = 1 ] && exit 1
while :; do sleep 0.1; done
EOF
cat >"$work/bin/wineboot" <<EOF
#!/usr/bin/env bash
echo "wineboot \$*" >> "$log"
mkdir -p "\$WINEPREFIX" && touch "\$WINEPREFIX/system.reg"
EOF
cat >"$work/bin/wineserver" <<EOF
#!/usr/bin/env bash
echo "wineserver \$*" >> "$log"
EOF
# Xvfb -displayfd 3: names its display on descriptor 3 and runs until it is ended.
cat >"$work/bin/Xvfb" <<'EOF'
#!/usr/bin/env bash
echo 77 >&3
exec 3>&-
while :; do sleep 0.1; done
EOF
# The instrument: its next planned report line for the program named at the end of PATTERN.
cat >"$work/perf/footprint.sh" <<EOF
#!/usr/bin/env bash
name=\${1##*/}
echo "measure \$name" >> "$log"
plan="$work/plan.\$name"
head -1 "\$plan"
sed -i 1d "\$plan"
EOF
chmod +x "$work/bin/"* "$work/perf/footprint.sh"
touch "$work/exe/corvane.exe" "$work/exe/min_imgui_win32.exe"

report() { echo "cpu_pct_program $1 cpu_pct_wineserver 1.00 cpu_pct_xvfb 0.50 rss_mb $2"; }
# compare RUNS MIN_PLAN CORVANE_PLAN: each plan "cpu rss;cpu rss;..." in measuring order.
compare() {
  local runs=$1 entry
  rm -f "$log" "$work/plan."*
  IFS=';' read -ra entry <<<"$2"
  for e in "${entry[@]}"; do report $e >>"$work/plan.min_imgui_win32.exe"; done
  IFS=';' read -ra entry <<<"$3"
  for e in "${entry[@]}"; do report $e >>"$work/plan.corvane.exe"; done
  code=0
  PATH="$work/bin:$PATH" CORVANE_PERF_DIR="$work/perf" CORVANE_EXE="$work/exe/corvane.exe" \
    MIN_IMGUI_EXE="$work/exe/min_imgui_win32.exe" FOOTPRINT_WINEPREFIX="$work/prefix" \
    FOOTPRINT_UP_SECONDS=${up_seconds:-30} bash "$script" "$runs" 5 >"$work/out" 2>&1 || code=$?
  out=$(cat "$work/out")
}

# The first start in a new prefix: corvane.exe was gone at the end of its window in run 1.
compare 3 "2.00 50.0;2.50 51.0;3.00 52.0" "-9.50 0.0;4.00 80.0;6.00 82.0"
[ "$code" = 0 ] || fail "exit $code with runs left: $out"
grep -qE '^1 +dropped: corvane.exe was not running at the end of its measuring window' <<<"$out" ||
  fail "run 1 not dropped: $out"
if grep -qE -- '-9\.50 .* 0\.0 ' <<<"$out" && ! grep -q dropped <<<"$out"; then
  fail "the empty run is shown as a figure: $out"
fi
grep -qE '^2 +2\.50 +4\.00 +51\.0 +80\.0 +1\.60 +1\.57$' <<<"$out" || fail "run 2 row: $out"
grep -qE '^3 +3\.00 +6\.00 +52\.0 +82\.0 +2\.00 +1\.58$' <<<"$out" || fail "run 3 row: $out"
grep -qE '^all +2\.50-3\.00 +4\.00-6\.00 +51\.0-52\.0 +80\.0-82\.0 ' <<<"$out" || fail "range not over runs 2 and 3: $out"
grep -q '1 of 3 runs dropped' <<<"$out" || fail "the dropped run is not counted: $out"
# The prefix is made and its first session waited out, then each program comes up once,
# all before the first measurement.
order=$(grep -v '^wineserver -k' "$log" | head -5 | tr '\n' '|')
[ "$order" = "wineboot -i|wineserver -w|wine min_imgui_win32.exe|wine corvane.exe|measure min_imgui_win32.exe|" ] ||
  fail "order before measuring: $order"

# A run whose minimal program was gone is dropped as well; with no run left the script fails.
compare 2 "1.00 0.0;2.00 50.0" "4.00 80.0;-1.00 0.0"
[ "$code" = 1 ] || fail "exit $code with every run dropped: $out"
grep -qE '^1 +dropped: min_imgui_win32.exe was not running' <<<"$out" || fail "run 1: $out"
grep -qE '^2 +dropped: corvane.exe was not running' <<<"$out" || fail "run 2: $out"
grep -q 'no valid run' <<<"$out" || fail "no reason given: $out"
if grep -q '^all' <<<"$out"; then fail "a range without runs: $out"; fi

# No report line at all: dropped, not read as zero.
compare 1 "" "3.00 70.0"
[ "$code" = 1 ] || fail "exit $code without a report: $out"
grep -qE '^1 +dropped: no report from footprint.sh for min_imgui_win32.exe' <<<"$out" ||
  fail "missing report: $out"

# A program that never comes up: nothing is measured.
FAKE_WINE_FAILS=1 up_seconds=1 compare 1 "2.00 50.0" "4.00 80.0"
[ "$code" = 1 ] || fail "exit $code when the program never came up: $out"
grep -q 'min_imgui_win32.exe did not come up within 1 s' <<<"$out" || fail "no reason given: $out"
if grep -q '^measure' "$log"; then fail "measured a program that never came up: $(cat "$log")"; fi
echo "footprint compare: ok"
