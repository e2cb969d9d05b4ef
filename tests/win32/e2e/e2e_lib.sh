# Shared steps of the end-to-end runs of corvane.exe under Wine (sourced by the scripts).
# Each run works on a copy of corvane.exe in a fresh folder, so that its portable data
# folder ("CorvaneData" beside the program) is its own, in the end-to-end tests' own Wine
# prefix. Whatever the run started in that prefix is ended when the script exits.
#   CORVANE_EXE   the built corvane.exe
#   WINEPREFIX    the prefix of the end-to-end tests (no other test uses it)

set -u
: "${CORVANE_EXE:?}" "${WINEPREFIX:?}"
export WINEDEBUG=-all

work=$(mktemp -d /tmp/corvane-e2e.XXXXXX)
cp "$CORVANE_EXE" "$work/corvane.exe"
data="$work/CorvaneData"
mkdir -p "$data"

# The Windows path of a file under the work folder (Wine maps / to Z:).
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# Process ids of the Wine processes of this prefix whose command line holds $1.
prefix_processes() {
  local pid
  for pid in $(pgrep -i -f -- "$1"); do
    { tr '\0' '\n' < "/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
}

cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then exit 1; fi
  echo "PASS"
  exit 0
}

# Waits until `$1` (a command) succeeds; false after 60 s.
wait_for() {
  local started=$SECONDS
  until eval "$1"; do
    ((SECONDS - started > 60)) && return 1
    sleep 0.1
  done
}

# baseline_snapshot.json as a run that crashed with the power plan changed leaves it: the
# marker set, and the stock values of the four processor settings.
marked_snapshot_json() {
  cat <<'JSON'
{
  "active_override": true,
  "scheme_guid_str": "381b4222-f694-41f0-9685-ff5bb260df2e",
  "power_baselines": {
    "scheme_guid_str": "381b4222-f694-41f0-9685-ff5bb260df2e",
    "procfreqmax_ac": 0,
    "procfreqmax_dc": 0,
    "procfreqmax1_ac": 0,
    "procfreqmax1_dc": 0,
    "procthrottlemax_ac": 100,
    "procthrottlemax_dc": 100,
    "perfboostmode_ac": 2,
    "perfboostmode_dc": 1
  },
  "gpu_locked": false,
  "ryzenadj_applied": false,
  "timestamp_unix": 1700000000
}
JSON
}

# Another program (hold_file.exe, as a virus or backup scan may) holds `$1` open without
# sharing, from when this returns until release_held (or for 120 s at most).
hold() {
  local hold_file_exe
  hold_file_exe="$(dirname "$CORVANE_EXE")/hold_file.exe"
  [ -f "$hold_file_exe" ] || { echo "FAIL: no $hold_file_exe" >&2; exit 1; }
  rm -f "$work/release"
  wine "$hold_file_exe" "$(winpath "$1")" "$(winpath "$work/release")" 120 > "$work/holder.out" 2>&1 &
  holder=$!
  wait_for "grep -q held '$work/holder.out' 2>/dev/null" ||
    fail "the file was never held: $(cat "$work/holder.out")"
}
release_held() {
  touch "$work/release"
  wait "$holder"
}

# A start in screenshot mode (it ends by itself, cleanly, once its pages are written) while
# another program (as a virus or backup scan may) holds `$1` open without sharing. The
# holder lets go as soon as the start's log names `$2` (the start has been at the file);
# `$3`, a command, runs just before that. Returns once the run has ended; a status other
# than 0 is a failure. The earlier run's log goes first, so that only this start's lines
# are waited for.
start_while_held() {
  local file=$1 name=$2 before_release=${3:-true}
  local log="$data/corvane.log" run rc
  hold "$file"

  rm -f "$log"
  rm -rf "$work/shots" && mkdir -p "$work/shots"
  timeout --kill-after=5 120 wine "$work/corvane.exe" --portable \
    --screenshot-dir "$(winpath "$work/shots")" > /dev/null 2>&1 < /dev/null &
  run=$!
  wait_for "grep -q '$name' '$log' 2>/dev/null" ||
    fail "the start never got to the file: $(cat "$log" 2>/dev/null)"
  eval "$before_release"
  release_held
  wait "$run"
  rc=$?
  [ "$rc" -eq 0 ] || fail "the run ended with status $rc (124: still running after 120 s)"
}

# A first run (screenshot mode, which ends by itself) writes the default config.json into
# the data folder; it is then switched to Live Hardware mode.
first_run_in_live_mode() {
  local config="$data/config.json"
  mkdir -p "$work/shots"
  timeout --kill-after=5 60 wine "$work/corvane.exe" --portable --screenshot-dir "$(winpath "$work/shots")" \
    > /dev/null 2>&1
  [ -f "$config" ] || fail "no configuration was written"
  sed -i 's/"control_mode": "Simulation"/"control_mode": "LiveHardware"/' "$config"
  grep -q '"control_mode": "LiveHardware"' "$config" || fail "the configuration is not in Live mode"
}

# --safe-stock as the uninstaller runs it, its output in $work/safe.out and $work/safe.err:
# it must end by itself, with status 0 after the success line and 1 after a warning (the
# stock values are then not known to be back).
run_safe_stock() {
  timeout --kill-after=5 30 wine "$work/corvane.exe" --portable --safe-stock > "$work/safe.out" 2> "$work/safe.err"
  local rc=$?
  local expected=0
  grep -q "^Corvane: Safe stock restore warning: " "$work/safe.err" && expected=1
  [ "$rc" -eq "$expected" ] ||
    fail "--safe-stock: exit status $rc, not $expected (124: still running after 30 s)"
}

# The next start of the window, in screenshot mode (it ends by itself once its pages are
# written): it must end with status 0 and have drawn the home page.
next_start_with_screenshots() {
  rm -rf "$work/shots" && mkdir -p "$work/shots"
  timeout --kill-after=5 60 wine "$work/corvane.exe" --portable --screenshot-dir "$(winpath "$work/shots")" \
    > /dev/null 2>&1
  local rc=$?
  [ "$rc" -eq 0 ] || fail "the next start: exit status $rc"
  [ -f "$work/shots/shot-home.png" ] || fail "the next start wrote no screenshot"
}

# A watchdog_state.json written at a clean shutdown, on standard output. The CPU record:
# verified $2 mV, pending $3 (mV, or null), floor $4 mV, $5 consecutive faults; the GPU
# record: verified 0, nothing pending, floor $6 mV. $1 is saved_at_unix.
watchdog_state_json() {
  cat <<JSON
{
  "schema_version": 1,
  "saved_at_unix": $1,
  "clean_shutdown": true,
  "cpu": {
    "domain_name": "CPU",
    "verified_stable_mv": $2,
    "pending_mv": $3,
    "safe_floor_mv": $4,
    "probe_wall_s": 0.0,
    "probe_loaded_s": 0.0,
    "probe_low_load_s": 0.0,
    "consecutive_faults": $5,
    "safe_mode_locked": false,
    "dirty_boot_flag": false,
    "last_reason": "None"
  },
  "gpu": {
    "domain_name": "GPU",
    "verified_stable_mv": 0,
    "pending_mv": null,
    "safe_floor_mv": $6,
    "probe_wall_s": 0.0,
    "probe_loaded_s": 0.0,
    "probe_low_load_s": 0.0,
    "consecutive_faults": 0,
    "safe_mode_locked": false,
    "dirty_boot_flag": false,
    "last_reason": "None"
  }
}
JSON
}
