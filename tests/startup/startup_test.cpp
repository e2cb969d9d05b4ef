/*
 * Drives run_program, the whole start-up sequence, against RecordingPlatform, which appends each
 * platform step as a string to `calls` so that tests can compare the exact order. Fields on the
 * platform choose the branch. guard_result and secondary_first decide whether another instance
 * owns the desktop. The hardware_lock_* fields decide whether the machine-wide lock is taken,
 * refused, held by a one-shot run or fails to be made. config, autostart and rejected_kept shape
 * the first-run and config-recovery steps. Guard, Lock and Watcher record or count their release
 * in their destructors, so ownership and teardown order show up in the same record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "startup/startup_platform.h"
#include "support/fake_daemon_hardware.h"

namespace corvane {
namespace {

// Records every step start-up takes, in order.
class RecordingPlatform : public StartupPlatform {
 public:
  // Most tests assert on the whole vector or on fixed indices, so adding a recorded step to the
  // platform shifts what those tests expect.
  std::vector<std::string> calls;
  bool portable_file = false;
  AppConfig config;
  // Defaults to reporting another instance; tests set it to nullptr so that acquire_guard hands
  // out a Guard and start-up goes on as the first instance.
  GuardOutcome (*guard_result)() = [] { return GuardOutcome{GuardSecondary{}}; };
  // Returned by query_autostart; the default Disabled leads an unfinished first run to
  // enable_autostart.
  Result<AutostartStatus> autostart{AutostartStatus{AutostartStatus::Disabled{}}};
  bool enable_ok = true;
  bool window_ok = true;
  std::vector<AppConfig> saved;
  bool watcher_started = false;
  std::string printed;
  std::optional<WindowLaunch> launch;

  // Handed out to the first instance; its destructor records release_guard, which is therefore the
  // last recorded step of a normal run.
  struct Guard : InstanceGuard {
    RecordingPlatform* owner;
    explicit Guard(RecordingPlatform* o) : owner(o) {}
    bool start_watcher(std::function<void()>) override {
      owner->calls.push_back("start_watcher");
      return true;
    }
    ~Guard() override { owner->calls.push_back("release_guard"); }
  };

  bool portable_file_beside_executable() override { return portable_file; }
  void set_portable_mode(bool p) override { calls.push_back(p ? "portable=on" : "portable=off"); }
  void attach_parent_console() override { calls.push_back("attach_console"); }
  AppConfig load_config() override {
    calls.push_back("load_config");
    return config;
  }
  // The held-lock count seen while run_safe_stock ran, or -1 if it never ran.
  int locks_held_while_restoring = -1;
  int run_safe_stock(const AppConfig&) override {
    calls.push_back("safe_stock");
    locks_held_while_restoring = hardware_locks_held;
    return 0;
  }
  int run_probe(const AppConfig&) override {
    calls.push_back("probe");
    return 0;
  }
  void wait_for_process(std::uint32_t pid, std::uint32_t ms) override {
    calls.push_back("wait " + std::to_string(pid) + " " + std::to_string(ms));
  }
  std::string desktop_name() override { return "Default"; }
  int secondary_first = 0;  // this many acquisitions find another instance first
  GuardOutcome acquire_guard(const std::string&) override {
    calls.push_back("acquire_guard");
    if (secondary_first > 0) {
      --secondary_first;
      return GuardSecondary{};
    }
    // Secondary results come first, as many as secondary_first; then a null guard_result means
    // this process owns the desktop.
    return guard_result == nullptr ? GuardOutcome{std::make_unique<Guard>(this)} : guard_result();
  }
  void write_log(bool truncate, std::string_view message) override {
    // "log! " marks a write that truncates the log and "log+ " one that appends; tests tell a lock
    // holder's start from a read-only or secondary one by this prefix.
    calls.push_back(std::string(truncate ? "log! " : "log+ ") + std::string(message));
  }
  // What keeping a rejected config.json finds; kept out of `calls` when there is nothing.
  Result<std::optional<std::string>> rejected_kept{std::optional<std::string>()};
  Result<std::optional<std::string>> keep_rejected_config() override {
    // An error or a kept file name records the step; an empty optional records nothing.
    if (!rejected_kept || *rejected_kept) calls.push_back("keep_rejected_config");
    return rejected_kept;
  }
  // Each use of the settings is a step of its own.
  SettingsServices settings() override {
    // Each callback captures this, so the services must not outlive the platform.
    SettingsServices s;
    s.query_autostart = [this] {
      calls.push_back("query_autostart");
      return autostart;
    };
    s.enable_autostart = [this] {
      calls.push_back("enable_autostart");
      // With enable_ok false the registration fails, and start-up must then not save the config.
      return enable_ok ? ok_status() : Status(make_error("denied"));
    };
    s.disable_autostart = [this] {
      calls.push_back("disable_autostart");
      return ok_status();
    };
    s.save_config = [this](const AppConfig& c) {
      calls.push_back("save_config");
      saved.push_back(c);
      return ok_status();
    };
    return s;
  }
  void install_panic_hook() override { calls.push_back("panic_hook"); }
  // The machine-wide lock: held by another instance when this names why. Taking it is
  // kept out of `calls`; what it changes shows in the steps after it.
  std::optional<std::string> hardware_lock_refused;
  bool hardware_lock_other_user = false;  // the refusal is another user's lock
  bool hardware_lock_error = false;       // the refusal is an error making it
  // Counts every call, refused ones included.
  int hardware_lock_requests = 0;
  int hardware_locks_held = 0;  // taken and not yet released
  struct Lock : HardwareLock {
    RecordingPlatform* owner;
    // Creating and destroying a Lock moves hardware_locks_held, so tests can see how many locks
    // are held when a step runs and that none remain after run_program.
    explicit Lock(RecordingPlatform* o) : owner(o) { ++owner->hardware_locks_held; }
    ~Lock() override { --owner->hardware_locks_held; }
  };
  std::vector<LockHolder> lock_holders;  // who asked, in order
  std::vector<LockHolder> wait_holders;  // who waited for it, in order
  // A one-shot run of this user holds the lock (with `hardware_lock_refused` its words):
  // start-up waits for it; with `one_shot_lets_go` the wait ends with the lock.
  bool hardware_lock_one_shot = false;
  bool one_shot_lets_go = true;
  HardwareLockOutcome acquire_hardware_lock(LockHolder holder) override {
    ++hardware_lock_requests;
    lock_holders.push_back(holder);
    // When both are set, the error wins over a held outcome.
    if (hardware_lock_refused && hardware_lock_error) return Error{*hardware_lock_refused};
    if (hardware_lock_refused) {
      // The refusal carries whether the holder is another user, the reason text, and whether the
      // holder is a one-shot run.
      return HardwareLockHeld{hardware_lock_other_user, *hardware_lock_refused,
                              hardware_lock_one_shot};
    }
    return std::unique_ptr<HardwareLock>(std::make_unique<Lock>(this));
  }
  HardwareLockOutcome wait_for_hardware_lock(LockHolder holder,
                                             std::chrono::milliseconds wait) override {
    calls.push_back("wait_for_hardware_lock " + std::to_string(wait.count()));
    wait_holders.push_back(holder);
    if (one_shot_lets_go) return std::unique_ptr<HardwareLock>(std::make_unique<Lock>(this));
    // Reached only with hardware_lock_refused set, since the held outcome copies its text.
    return HardwareLockHeld{false, *hardware_lock_refused, true};
  }
  StockResetAnswer stock_reset_answer = StockResetAnswer::Restored;
  // The answer a running instance gives to a --safe-stock run that could not take the lock;
  // Restored unless a test changes it.
  StockResetAnswer ask_stock_reset(std::chrono::milliseconds wait) override {
    calls.push_back("ask_stock_reset " + std::to_string(wait.count()));
    return stock_reset_answer;
  }
  std::optional<std::string> recovery_note;  // what this user's boot recovery reports
  std::optional<std::string> run_boot_recovery(
      const AppConfig&, const std::function<bool()>& record_simulation) override {
    calls.push_back("boot_recovery");
    // The simulation callback runs only when there is a note, that is when something was put back;
    // "release marker" follows only if it reports success, so tests can see the save land before
    // the marker goes.
    if (recovery_note && record_simulation()) calls.push_back("release marker");
    return recovery_note;
  }
  std::function<void(ShowRequest)> forward_requests;
  std::optional<bool> requests_as_owner;
  struct Watcher : RequestWatcher {
    RecordingPlatform* owner;
    explicit Watcher(RecordingPlatform* o) : owner(o) {}
    ~Watcher() override { owner->calls.push_back("release_requests"); }
  };
  Result<std::unique_ptr<RequestWatcher>> watch_requests(
      bool hardware_owner, std::function<void(ShowRequest)> forward) override {
    // Only the lock owner watches as owner; a read-only instance registers without that role.
    calls.push_back(hardware_owner ? "watch_requests owner" : "watch_requests");
    requests_as_owner = hardware_owner;
    // Kept so that a test can push requests after run_program returns and read them back from the
    // window's channel.
    forward_requests = std::move(forward);
    return std::unique_ptr<RequestWatcher>(std::make_unique<Watcher>(this));
  }
  std::string printed_out;
  void print_out(std::string_view text) override { printed_out += std::string(text); }
  std::unique_ptr<DaemonHardware> build_hardware(const AppConfig&, bool read_only) override {
    calls.push_back(read_only ? "build_hardware read-only" : "build_hardware");
    // Each call builds hardware over a new record of its own.
    return std::make_unique<test::FakeDaemonHardware>(std::make_shared<test::FakeHardwareRecord>());
  }
  std::optional<std::string> daemon_read_only_reason;
  // What the read-only daemon is told of this user's own boot recovery.
  bool daemon_own_boot_recovery = false;
  std::optional<std::string> daemon_recovery_note;
  int locks_held_by_daemon = -1;
  DaemonHandle start_daemon(AppConfig&, std::unique_ptr<DaemonHardware>, RepaintHandle,
                            std::optional<ReadOnlyInstance> read_only) override {
    calls.push_back("start_daemon");
    // Lets a test confirm that the daemon starts while the machine-wide lock is still held.
    locks_held_by_daemon = hardware_locks_held;
    // Only a read-only start passes ReadOnlyInstance; otherwise the three daemon_* fields keep
    // their defaults.
    if (read_only) {
      daemon_read_only_reason = read_only->reason;
      daemon_own_boot_recovery = read_only->own_boot_recovery;
      daemon_recovery_note = read_only->recovery_note;
    }
    return DaemonHandle{};
  }
  void register_console_handler(Sender<DaemonCommand>) override {
    calls.push_back("console_handler");
  }
  std::optional<AppConfig> window_config;
  Status run_window(WindowLaunch l, DaemonHandle, AppConfig c) override {
    calls.push_back("run_window");
    launch = std::move(l);
    window_config = std::move(c);
    // With window_ok false the window fails with a graphics message, which start-up must print and
    // log.
    return window_ok ? ok_status() : Status(make_error("OpenGL 3.0 or later is needed"));
  }
  void print_error(std::string_view text) override { printed += std::string(text); }
  // Kept out of `calls`: how often, and after how many other steps.
  int children_ended = 0;
  std::size_t children_ended_after = 0;
  void end_child_processes() override {
    ++children_ended;
    // Storing the length of calls instead of adding a step lets tests prove this ran after every
    // recorded step.
    children_ended_after = calls.size();
  }
};

// Wraps literals as Argument values for parse_launch_options.
std::vector<Argument> argv(std::initializer_list<const char*> list) {
  std::vector<Argument> out;
  for (const char* a : list) out.emplace_back(a);
  return out;
}

TEST(Startup, OneShotRunsEndEarly) {
  RecordingPlatform p;
  // Given both one-shot flags, only safe_stock runs; a one-shot attaches the parent console and
  // never asks for the guard.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--probe", "--safe-stock"})), p), 0);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"portable=off", "attach_console", "load_config",
                                               "safe_stock"}));
  RecordingPlatform q;
  q.portable_file = true;
  // A portable marker file beside the executable turns portable mode on before any other step.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--probe"})), q), 0);
  EXPECT_EQ(q.calls,
            (std::vector<std::string>{"portable=on", "attach_console", "load_config", "probe"}));
}

TEST(Startup, EveryWayOutEndsTheChildProcessesLast) {
  struct Case {
    const char* name;
    std::vector<Argument> arguments;
    bool first_instance;
    bool window_ok;
  };
  const Case cases[] = {
      {"safe stock", argv({"--safe-stock"}), true, true}, {"probe", argv({"--probe"}), true, true},
      {"second instance", argv({}), false, true},         {"window closed", argv({}), true, true},
      {"window failed", argv({}), true, false},
  };
  for (const Case& c : cases) {
    RecordingPlatform p;
    // Only the cases with first_instance set get the guard; the others meet the default secondary
    // result.
    if (c.first_instance) p.guard_result = nullptr;
    p.window_ok = c.window_ok;
    p.config.system.first_run_completed = true;
    (void)run_program(parse_launch_options(c.arguments), p);
    EXPECT_EQ(p.children_ended, 1) << c.name;
    // Every way out (both one-shots, a secondary launch, a closed window and a failed one) must
    // end the child processes once and after its last recorded step.
    EXPECT_EQ(p.children_ended_after, p.calls.size()) << c.name;
  }
}

TEST(Startup, SecondInstanceAppendsOneLineAndExits) {
  RecordingPlatform p;
  // The default guard_result reports another instance, so start-up only appends one log line: no
  // console is attached and nothing is built.
  EXPECT_EQ(run_program(parse_launch_options(argv({"-m"})), p), 0);
  EXPECT_EQ(
      p.calls,
      (std::vector<std::string>{
          "portable=off", "load_config", "acquire_guard",
          "log+ Secondary launch signaled primary instance on desktop='Default' and exited."}));
}

TEST(Startup, RelaunchWaitsLongerForTheOldInstanceBeforeGivingUp) {
  RecordingPlatform still_there;  // the old instance never lets go
  // "+42" parses as pid 42. The first wait lasts 5000 ms; when the guard is still taken, a second
  // wait of 30000 ms comes before the last attempt.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--wait-pid", "+42"})), still_there), 0);
  EXPECT_EQ(
      still_there.calls,
      (std::vector<std::string>{
          "portable=off", "load_config", "wait 42 5000", "acquire_guard", "wait 42 30000",
          "acquire_guard",
          "log+ Secondary launch signaled primary instance on desktop='Default' and exited."}));

  RecordingPlatform gone_later;
  gone_later.guard_result = nullptr;
  // One secondary result, then success: the second guard attempt at index 5 wins, and the start
  // line at index 6 truncates the log.
  gone_later.secondary_first = 1;
  gone_later.config.system.first_run_completed = true;
  EXPECT_EQ(run_program(parse_launch_options(argv({"--wait-pid=42"})), gone_later), 0);
  EXPECT_EQ(gone_later.calls[5], "acquire_guard");
  EXPECT_EQ(gone_later.calls[6],
            "log! Primary start: desktop='Default', minimized=false, wait_pid=Some(42)");
}

TEST(Startup, PrimaryStartInOrder) {
  RecordingPlatform p;
  p.guard_result = nullptr;  // first instance
  // A wait pid of 0 is logged as Some(0), but no wait step is recorded for it.
  EXPECT_EQ(run_program(parse_launch_options(argv({"-m", "--wait-pid=0"})), p), 0);
  // With first_run_completed false and autostart Disabled, the first run registers autostart and
  // then saves; the requests watcher is released before the guard.
  EXPECT_EQ(p.calls, (std::vector<std::string>{
                         "portable=off", "load_config", "acquire_guard",
                         "log! Primary start: desktop='Default', minimized=true, wait_pid=Some(0)",
                         "query_autostart", "enable_autostart", "save_config", "panic_hook",
                         "build_hardware", "start_daemon", "start_watcher", "watch_requests owner",
                         "console_handler", "run_window", "release_requests", "release_guard"}));
  ASSERT_EQ(p.saved.size(), 1u);
  EXPECT_TRUE(p.saved[0].system.first_run_completed);
  // The saved config marks the first run done and keeps the autostart wish on.
  EXPECT_TRUE(p.saved[0].system.autostart_with_windows);
  ASSERT_TRUE(p.launch.has_value());
  // -m starts hidden, so the window is created invisible and without decorations.
  EXPECT_TRUE(p.launch->start_hidden);
  EXPECT_FALSE(p.launch->options.visible);
  EXPECT_FALSE(p.launch->options.decorations);
  EXPECT_EQ(p.launch->options.title, "Corvane \xE2\x80\x94 Adaptive Undervolt & Thermal Control");
}

TEST(Startup, WithoutTheHardwareLockTheInstanceRunsReadOnlyAndKeepsTheLog) {
  RecordingPlatform p;
  p.guard_result = nullptr;  // first on its own desktop
  // The refusal reason is logged and handed to the daemon word for word.
  p.hardware_lock_refused = "another Corvane instance holds the machine-wide hardware lock";
  p.config.system.first_run_completed = true;
  p.config.tuning.control_mode = ControlMode::LiveHardware;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), p), 0);
  // A read-only start appends instead of truncating, installs no panic hook, builds read-only
  // hardware and watches requests without the owner role.
  EXPECT_EQ(
      p.calls,
      (std::vector<std::string>{
          "portable=off", "load_config", "acquire_guard",
          "log+ Primary start: desktop='Default', minimized=false, wait_pid=None",
          "log+ Read-only instance: another Corvane instance holds the machine-wide hardware lock",
          "build_hardware read-only", "start_daemon", "start_watcher", "watch_requests",
          "console_handler", "run_window", "release_requests", "release_guard"}));
  EXPECT_EQ(p.daemon_read_only_reason,
            "another Corvane instance holds the machine-wide hardware lock");
  ASSERT_TRUE(p.launch.has_value());
  EXPECT_TRUE(p.launch->read_only);  // the window saves no settings

  RecordingPlatform holder;  // with the lock: nothing changes
  holder.guard_result = nullptr;
  holder.config.system.first_run_completed = true;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), holder), 0);
  // With the lock free it is asked for exactly once, and the start line truncates the log.
  EXPECT_EQ(holder.hardware_lock_requests, 1);
  EXPECT_EQ(holder.calls[3],
            "log! Primary start: desktop='Default', minimized=false, wait_pid=None");
  EXPECT_EQ(holder.daemon_read_only_reason, std::nullopt);
  ASSERT_TRUE(holder.launch.has_value());
  EXPECT_FALSE(holder.launch->read_only);
}

// A `--safe-stock` run holds the lock for about a second: an instance started meanwhile
// waits for it instead of running read-only (Simulation, no boot check, nothing saved) for
// its whole session.
TEST(Startup, AnInstanceStartedDuringAOneShotRunWaitsForTheLock) {
  RecordingPlatform p;
  p.guard_result = nullptr;
  p.hardware_lock_refused =
      "this user's Corvane --safe-stock run still holds the machine-wide hardware lock";
  // A one-shot holder makes start-up wait 10000 ms for the lock, as an Instance, before the start
  // line; here the wait yields the lock.
  p.hardware_lock_one_shot = true;
  p.config.system.first_run_completed = true;
  p.rejected_kept = std::optional<std::string>("config.json.rejected-20261214_084129");
  EXPECT_EQ(run_program(parse_launch_options(argv({"-m"})), p), 0);
  EXPECT_EQ(p.calls,
            (std::vector<std::string>{
                "portable=off", "load_config", "acquire_guard", "wait_for_hardware_lock 10000",
                "log! Primary start: desktop='Default', minimized=true, wait_pid=None",
                "keep_rejected_config", "panic_hook", "build_hardware", "start_daemon",
                "start_watcher", "watch_requests owner", "console_handler", "run_window",
                "release_requests", "release_guard"}));
  EXPECT_EQ(p.lock_holders, (std::vector<LockHolder>{LockHolder::Instance}));
  // The daemon starts with the one lock the wait took.
  EXPECT_EQ(p.locks_held_by_daemon, 1);
  EXPECT_EQ(p.daemon_read_only_reason, std::nullopt);
  EXPECT_EQ(p.hardware_locks_held, 0);  // released when start-up returns
  ASSERT_TRUE(p.launch.has_value());
  EXPECT_FALSE(p.launch->read_only);

  RecordingPlatform stuck;  // the one-shot still runs when the wait ends: read-only after all
  stuck.guard_result = nullptr;
  stuck.hardware_lock_refused = p.hardware_lock_refused;
  stuck.hardware_lock_one_shot = true;
  stuck.one_shot_lets_go = false;
  stuck.config.system.first_run_completed = true;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), stuck), 0);
  // Indices 3 to 6: when the wait ends without the lock, start-up falls back to the read-only path
  // with the one-shot's reason.
  EXPECT_EQ(std::vector<std::string>(stuck.calls.begin() + 3, stuck.calls.begin() + 7),
            (std::vector<std::string>{
                "wait_for_hardware_lock 10000",
                "log+ Primary start: desktop='Default', minimized=false, wait_pid=None",
                "log+ Read-only instance: this user's Corvane --safe-stock run still holds the "
                "machine-wide hardware lock",
                "build_hardware read-only"}));
  EXPECT_EQ(stuck.daemon_read_only_reason, *p.hardware_lock_refused);
  ASSERT_TRUE(stuck.launch.has_value());
  EXPECT_TRUE(stuck.launch->read_only);
}

TEST(Startup, SafeStockBesideARunningInstanceAsksItAndWritesNothing) {
  struct Case {
    const char* name;
    StockResetAnswer answer;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"restored", StockResetAnswer::Restored, 0,
       "Corvane: the running instance restored stock defaults.\n", ""},
      {"restored with a warning", StockResetAnswer::RestoredWithWarning, 1, "",
       "Corvane: the running instance restored stock defaults with a warning; see its event "
       "log.\n"},
      {"no answer in time", StockResetAnswer::NoAnswer, 1, "",
       "Corvane: the running instance did not answer within 15 s; stock defaults may not be "
       "restored.\n"},
      {"cannot be asked", StockResetAnswer::Unreachable, 1, "",
       "Corvane: the running instance cannot be asked to restore stock defaults; nothing was "
       "restored.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPlatform p;
    p.hardware_lock_refused = "another Corvane instance holds the machine-wide hardware lock";
    p.stock_reset_answer = c.answer;
    // The holder is not a one-shot, so --safe-stock only asks the running instance, waiting 15000
    // ms, and maps its answer.
    EXPECT_EQ(run_program(parse_launch_options(argv({"--safe-stock"})), p), c.status);
    // No restore of its own (hardware, snapshot, watchdog state): only the question.
    EXPECT_EQ(p.calls, (std::vector<std::string>{"portable=off", "attach_console", "load_config",
                                                 "ask_stock_reset 15000"}));
    // Only a plain Restored goes to standard output with status 0; every other answer goes to the
    // error text with status 1.
    EXPECT_EQ(p.printed_out, c.out);
    EXPECT_EQ(p.printed, c.err);
  }
}

// Two --safe-stock runs started together: the one that finds the other's mark on the lock
// waits for it and restores after it, as an instance would; it never takes the other run
// for a running instance it cannot reach.
TEST(Startup, SafeStockBesideAnotherOneShotWaitsForItInsteadOfAskingAnInstance) {
  const char* one_shot =
      "this user's Corvane --safe-stock run still holds the machine-wide "
      "hardware lock";
  RecordingPlatform p;
  p.hardware_lock_refused = one_shot;
  p.hardware_lock_one_shot = true;
  // The one-shot mark makes this run wait as a OneShot holder, then restore with the lock held.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--safe-stock"})), p), 0);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"portable=off", "attach_console", "load_config",
                                               "wait_for_hardware_lock 10000", "safe_stock"}));
  EXPECT_EQ(p.lock_holders, (std::vector<LockHolder>{LockHolder::OneShot}));
  EXPECT_EQ(p.wait_holders, (std::vector<LockHolder>{LockHolder::OneShot}));
  EXPECT_EQ(p.locks_held_while_restoring, 1);
  EXPECT_EQ(p.printed, "");

  // The other run does not let go within the wait, and no instance is there to be asked.
  RecordingPlatform stuck;
  stuck.hardware_lock_refused = one_shot;
  stuck.hardware_lock_one_shot = true;
  stuck.one_shot_lets_go = false;
  stuck.stock_reset_answer = StockResetAnswer::Unreachable;
  // After a failed wait it falls back to asking an instance; Unreachable then means the other run
  // is still busy, which gets its own status and message.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--safe-stock"})), stuck),
            kStockNotKnownBackStatus);
  EXPECT_EQ(stuck.calls.back(), "ask_stock_reset 15000");
  EXPECT_EQ(stuck.printed,
            "Corvane: another Corvane --safe-stock run is still restoring stock defaults; this "
            "run restored nothing.\n");

  // Runs waiting together beside an instance see each other's marks: the instance answers.
  RecordingPlatform beside;
  beside.hardware_lock_refused = one_shot;
  beside.hardware_lock_one_shot = true;
  beside.one_shot_lets_go = false;
  // Same failed wait, but the instance answers Restored, so the run succeeds through it.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--safe-stock"})), beside), 0);
  EXPECT_EQ(beside.printed_out, "Corvane: the running instance restored stock defaults.\n");
}

TEST(Startup, SafeStockWithoutARunningInstanceRestoresHoldingTheLock) {
  RecordingPlatform alone;
  // Nothing is refused: the run takes the lock, restores while holding it and releases it before
  // returning.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--safe-stock"})), alone), 0);
  EXPECT_EQ(alone.calls.back(), "safe_stock");
  EXPECT_EQ(alone.locks_held_while_restoring, 1);  // an instance starting meanwhile waits
  EXPECT_EQ(alone.hardware_locks_held, 0);
  // As a one-shot run: an instance starting meanwhile knows that the lock will soon be free.
  EXPECT_EQ(alone.lock_holders, (std::vector<LockHolder>{LockHolder::OneShot}));

  RecordingPlatform no_lock;  // the lock cannot be made: restore as before
  no_lock.hardware_lock_refused = "CreateMutexW failed with OS error 1450";
  no_lock.hardware_lock_error = true;
  // An error making the lock does not stop the restore.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--safe-stock"})), no_lock), 0);
  EXPECT_EQ(no_lock.calls.back(), "safe_stock");

  RecordingPlatform foreign;  // another user's instance: neither restored nor asked
  foreign.hardware_lock_refused =
      "another user's Corvane instance holds the machine-wide hardware lock";
  foreign.hardware_lock_other_user = true;
  // Another user's holder ends the run right after the config loads, with status 1 and no question
  // asked.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--safe-stock"})), foreign), 1);
  EXPECT_EQ(foreign.calls.back(), "load_config");
  EXPECT_EQ(foreign.printed,
            "Corvane: another user's Corvane instance holds the hardware; stock defaults were not "
            "restored.\n");
}

// The settings file is the lock holder's: a read-only instance neither moves a config.json
// it could not read aside (the holder may be about to save over it) nor saves one, and the
// first run's autostart registration is not its to do.
TEST(Startup, AReadOnlyInstanceNeitherKeepsARejectedConfigAsideNorSavesOne) {
  struct Case {
    const char* name;
    const char* refused;
    bool other_user;
    bool error;
    bool one_shot;
  };
  const Case cases[] = {
      {"another instance", "another Corvane instance holds the machine-wide hardware lock", false,
       false, false},
      {"another user's instance",
       "another user's Corvane instance holds the machine-wide hardware lock", true, false, false},
      {"a one-shot run that does not end",
       "this user's Corvane --safe-stock run still holds the machine-wide hardware lock", false,
       false, true},
      {"no lock to be had",
       "the machine-wide hardware lock could not be made: CreateMutexW failed with OS error 1450",
       false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPlatform p;
    p.guard_result = nullptr;
    p.hardware_lock_refused = c.refused;
    p.hardware_lock_other_user = c.other_user;
    p.hardware_lock_error = c.error;
    p.hardware_lock_one_shot = c.one_shot;
    // The wait never yields the lock, so every case ends read-only.
    p.one_shot_lets_go = false;
    p.rejected_kept = std::optional<std::string>("config.json.rejected-20261214_084129");
    p.config.system.first_run_completed = false;  // the first run is not its to finish
    EXPECT_EQ(run_program(parse_launch_options(argv({})), p), 0);
    EXPECT_TRUE(p.saved.empty());
    // None of these steps may run read-only, even with a rejected config and an unfinished first
    // run.
    for (const char* step : {"keep_rejected_config", "query_autostart", "enable_autostart",
                             "disable_autostart", "panic_hook"}) {
      EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), step), 0) << step;
    }
    // Only beside another user's lock does this user's own boot recovery run (it found
    // nothing to put back here, so it saved nothing either).
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "boot_recovery"), c.other_user ? 1 : 0);
    EXPECT_EQ(p.daemon_read_only_reason, c.refused);
    // Only another user's lock leaves this user's own boot recovery to this instance.
    EXPECT_EQ(p.daemon_own_boot_recovery, c.other_user);
    ASSERT_TRUE(p.launch.has_value());
    EXPECT_TRUE(p.launch->read_only);
    EXPECT_EQ(p.launch->initial_notice, std::nullopt);
    EXPECT_EQ(p.requests_as_owner, false);  // no reset to stock is asked of it
  }
}

TEST(Startup, AnotherUsersLockIsSaidSoAndThisUsersBootRecoveryStillRuns) {
  RecordingPlatform p;
  p.guard_result = nullptr;
  p.hardware_lock_refused = "another user's Corvane instance holds the machine-wide hardware lock";
  p.hardware_lock_other_user = true;
  p.recovery_note =
      "Detected unclean prior exit; hardware restored to stock and Simulation mode "
      "forced.";
  p.config.system.first_run_completed = true;
  p.config.tuning.control_mode = ControlMode::LiveHardware;
  // The note makes the recovery record Simulation: indices 3 to 10 show the save between
  // boot_recovery and release marker, and the note logged after them.
  EXPECT_EQ(run_program(parse_launch_options(argv({})), p), 0);
  // The forced Simulation is saved before the recovery's marker may leave the snapshot.
  EXPECT_EQ(std::vector<std::string>(p.calls.begin() + 3, p.calls.begin() + 11),
            (std::vector<std::string>{
                "log+ Primary start: desktop='Default', minimized=false, wait_pid=None",
                "log+ Read-only instance: another user's Corvane instance holds the "
                "machine-wide hardware lock",
                "boot_recovery", "save_config", "release marker",
                "log+ Boot recovery: Detected unclean prior exit; hardware restored to stock and "
                "Simulation mode forced.",
                "build_hardware read-only", "start_daemon"}));
  ASSERT_EQ(p.saved.size(), 1u);  // the recovery's forced Simulation, nothing else
  // The one save is the recovery forcing Simulation over the LiveHardware setting.
  EXPECT_EQ(p.saved[0].tuning.control_mode, ControlMode::Simulation);
  // The daemon is told, so that the window names what the recovery wrote.
  EXPECT_TRUE(p.daemon_own_boot_recovery);
  EXPECT_EQ(p.daemon_recovery_note, p.recovery_note);

  RecordingPlatform clean = RecordingPlatform();  // nothing left applied: nothing saved
  clean.guard_result = nullptr;
  clean.hardware_lock_refused = p.hardware_lock_refused;
  clean.hardware_lock_other_user = true;
  clean.config.system.first_run_completed = true;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), clean), 0);
  // With no note the recovery still runs once but saves nothing, and the daemon gets no note.
  EXPECT_EQ(std::count(clean.calls.begin(), clean.calls.end(), "boot_recovery"), 1);
  EXPECT_TRUE(clean.saved.empty());
  EXPECT_TRUE(clean.daemon_own_boot_recovery);  // it ran, and found nothing to put back
  EXPECT_EQ(clean.daemon_recovery_note, std::nullopt);
}

TEST(Startup, RequestsOfOtherProcessesReachTheWindow) {
  RecordingPlatform p;
  p.guard_result = nullptr;
  p.config.system.first_run_completed = true;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), p), 0);
  ASSERT_TRUE(p.forward_requests);
  ASSERT_TRUE(p.launch.has_value());
  bool replied = false;
  // Requests pushed through the callback kept by watch_requests must come out of the window's
  // show_requests channel in order, with the reply closure intact.
  p.forward_requests(ShowRequest{
      ShowRequest::Kind::StockReset,
      std::make_shared<const std::function<void(bool)>>([&](bool) { replied = true; })});
  p.forward_requests(ShowRequest{ShowRequest::Kind::Quit, nullptr});
  auto first = p.launch->show_requests.try_recv();
  ASSERT_TRUE(first.value.has_value());
  EXPECT_EQ(first.value->kind, ShowRequest::Kind::StockReset);
  ASSERT_TRUE(first.value->reply);
  (*first.value->reply)(true);
  EXPECT_TRUE(replied);
  auto second = p.launch->show_requests.try_recv();
  ASSERT_TRUE(second.value.has_value());
  EXPECT_EQ(second.value->kind, ShowRequest::Kind::Quit);
}

TEST(Startup, ARejectedConfigIsKeptAsideAfterTheStartLineBeforeAnySaveAndShownInTheWindow) {
  RecordingPlatform p;
  p.guard_result = nullptr;
  p.rejected_kept = std::optional<std::string>("config.json.rejected-20261214_084129");
  // first_run_completed stays false here, so the rejected file is kept aside right after the start
  // line and before the first-run save.
  EXPECT_EQ(run_program(parse_launch_options(argv({})), p), 0);
  ASSERT_GE(p.calls.size(), 7u);
  EXPECT_EQ(p.calls[3], "log! Primary start: desktop='Default', minimized=false, wait_pid=None");
  EXPECT_EQ(p.calls[4], "keep_rejected_config");
  EXPECT_EQ(p.calls[5], "query_autostart");  // the first-run step saves only after it
  ASSERT_TRUE(p.launch.has_value());
  // The name the file was kept under is quoted in the notice.
  EXPECT_EQ(p.launch->initial_notice,
            "config.json could not be read and was kept as config.json.rejected-20261214_084129; "
            "defaults are in use.");

  RecordingPlatform unmovable;
  unmovable.guard_result = nullptr;
  unmovable.config.system.first_run_completed = true;
  unmovable.rejected_kept = make_error("Access is denied. (os error 5)");
  // When the file cannot be moved, the error text goes into the notice, which also warns that
  // changes are not saved.
  EXPECT_EQ(run_program(parse_launch_options(argv({})), unmovable), 0);
  ASSERT_TRUE(unmovable.launch.has_value());
  EXPECT_EQ(unmovable.launch->initial_notice,
            "config.json could not be read and could not be moved aside (Access is denied. (os "
            "error 5)); defaults are in use and changes are not saved.");

  RecordingPlatform fine;
  fine.guard_result = nullptr;
  fine.config.system.first_run_completed = true;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), fine), 0);
  ASSERT_TRUE(fine.launch.has_value());
  // With no rejected file there is no notice.
  EXPECT_EQ(fine.launch->initial_notice, std::nullopt);
}

TEST(Startup, FirstRunAutostartTable) {
  struct Case {
    const char* name;
    Result<AutostartStatus> status;
    bool enable_ok;
    bool portable;
    bool completed;
    std::vector<std::string> autostart_calls;  // the calls between the log line and the panic hook
  };
  const Case cases[] = {
      {"enabled already",
       AutostartStatus{AutostartStatus::Enabled{}},
       true,
       false,
       false,
       {"query_autostart", "save_config"}},
      {"blocked by task manager",
       AutostartStatus{AutostartStatus::BlockedByTaskManager{}},
       true,
       false,
       false,
       {"query_autostart", "save_config"}},
      {"path needs refresh",
       AutostartStatus{AutostartStatus::PathNeedsRefresh{"a", "b"}},
       true,
       false,
       false,
       {"query_autostart", "enable_autostart", "save_config"}},
      {"registration fails",
       AutostartStatus{AutostartStatus::Disabled{}},
       false,
       false,
       false,
       {"query_autostart", "enable_autostart"}},
      {"query fails",
       Result<AutostartStatus>(make_error("RegOpenKeyExW")),
       true,
       false,
       false,
       {"query_autostart"}},
      {"portable only reads it",
       AutostartStatus{AutostartStatus::Disabled{}},
       true,
       true,
       false,
       {"query_autostart"}},
      {"first run done", AutostartStatus{AutostartStatus::Disabled{}}, true, false, true, {}},
  };
  for (const Case& c : cases) {
    RecordingPlatform p;
    p.guard_result = nullptr;
    p.autostart = c.status;
    p.enable_ok = c.enable_ok;
    p.config.system.first_run_completed = c.completed;
    // Enabled or blocked saves only; a stale path registers again and then saves; a failed
    // registration saves nothing; a failed query stops there; a portable copy only queries; a
    // finished first run does nothing.
    run_program(parse_launch_options(c.portable ? argv({"--portable"}) : argv({})), p);
    std::vector<std::string> between;
    bool in = false;
    for (const std::string& call : p.calls) {
      if (call == "panic_hook") break;
      if (in) between.push_back(call);
      // The flag is set after the push, so the start line itself is left out.
      if (call.rfind("log! ", 0) == 0) in = true;
    }
    EXPECT_EQ(between, c.autostart_calls) << c.name;
  }
}

// A fresh portable copy registers nothing, and its "Start with Windows" box shows what the
// registry holds for it, so that the box and the status line beside it agree.
TEST(Startup, FreshPortableStartTakesTheWishFromTheRegistry) {
  struct Case {
    const char* name;
    Result<AutostartStatus> status;
    bool wish;
  };
  // Enabled and BlockedByTaskManager count as a wish; Disabled, a stale path and a failed query do
  // not.
  const Case cases[] = {
      {"nothing registered", AutostartStatus{AutostartStatus::Disabled{}}, false},
      {"another copy registered", AutostartStatus{AutostartStatus::PathNeedsRefresh{"a", "b"}},
       false},
      {"this copy registered", AutostartStatus{AutostartStatus::Enabled{}}, true},
      {"blocked by task manager", AutostartStatus{AutostartStatus::BlockedByTaskManager{}}, true},
      {"query fails", Result<AutostartStatus>(make_error("RegOpenKeyExW")), false},
  };
  for (const Case& c : cases) {
    RecordingPlatform p;
    p.guard_result = nullptr;
    p.autostart = c.status;
    // The default wish is on, so every false result here comes from the registry.
    ASSERT_TRUE(p.config.system.autostart_with_windows);  // the default
    EXPECT_EQ(run_program(parse_launch_options(argv({"--portable"})), p), 0);
    ASSERT_TRUE(p.window_config.has_value()) << c.name;
    EXPECT_EQ(p.window_config->system.autostart_with_windows, c.wish) << c.name;
    EXPECT_TRUE(p.saved.empty()) << c.name;
    for (const std::string& call : p.calls) EXPECT_NE(call, "enable_autostart") << c.name;
  }
}

TEST(Startup, GuardErrorTruncatesLogAndRunsWithoutWatcher) {
  RecordingPlatform p;
  // A guard error still starts as primary: the log is truncated with the error text, and no
  // watcher is started.
  p.guard_result = [] { return GuardOutcome{Error{"CreateMutexW failed with OS error 1450"}}; };
  p.config.system.first_run_completed = true;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), p), 0);
  EXPECT_EQ(p.calls[3],
            "log! SingleInstanceGuard::acquire error on desktop='Default': CreateMutexW failed "
            "with OS error 1450");
  EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "start_watcher"), 0);
}

TEST(Startup, WindowFailureLogsPrintsAndExitsOne) {
  RecordingPlatform p;
  p.guard_result = nullptr;
  p.config.system.first_run_completed = true;
  p.window_ok = false;
  // --screenshot-dir overrides -m; a failed window gives exit status 1 and a printed "Error: "
  // line.
  EXPECT_EQ(run_program(parse_launch_options(argv({"--screenshot-dir", "out", "-m"})), p), 1);
  EXPECT_EQ(p.printed, "Error: OpenGL 3.0 or later is needed\n");
  EXPECT_NE(std::find(p.calls.begin(), p.calls.end(),
                      "log+ Window run failed: OpenGL 3.0 or later is needed"),
            p.calls.end());
  ASSERT_TRUE(p.launch.has_value());
  EXPECT_FALSE(p.launch->start_hidden);  // a screenshot folder keeps the window visible
  EXPECT_EQ(p.launch->screenshot_dir, "out");
}

}  // namespace
}  // namespace corvane
