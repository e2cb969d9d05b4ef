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
  std::vector<std::string> calls;
  bool portable_file = false;
  AppConfig config;
  GuardOutcome (*guard_result)() = [] { return GuardOutcome{GuardSecondary{}}; };
  Result<AutostartStatus> autostart{AutostartStatus{AutostartStatus::Disabled{}}};
  bool enable_ok = true;
  bool window_ok = true;
  std::vector<AppConfig> saved;
  bool watcher_started = false;
  std::string printed;
  std::optional<WindowLaunch> launch;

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
  int run_safe_stock(const AppConfig&) override {
    calls.push_back("safe_stock");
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
    return guard_result == nullptr ? GuardOutcome{std::make_unique<Guard>(this)} : guard_result();
  }
  void write_log(bool truncate, std::string_view message) override {
    calls.push_back(std::string(truncate ? "log! " : "log+ ") + std::string(message));
  }
  // What keeping a rejected config.json finds; kept out of `calls` when there is nothing.
  Result<std::optional<std::string>> rejected_kept{std::optional<std::string>()};
  Result<std::optional<std::string>> keep_rejected_config() override {
    if (!rejected_kept || *rejected_kept) calls.push_back("keep_rejected_config");
    return rejected_kept;
  }
  Result<AutostartStatus> query_autostart() override {
    calls.push_back("query_autostart");
    return autostart;
  }
  Status enable_autostart() override {
    calls.push_back("enable_autostart");
    return enable_ok ? ok_status() : Status(make_error("denied"));
  }
  Status save_config(const AppConfig& c) override {
    calls.push_back("save_config");
    saved.push_back(c);
    return ok_status();
  }
  void install_panic_hook() override { calls.push_back("panic_hook"); }
  // The machine-wide lock: held by another instance when this names why. Taking it is
  // kept out of `calls`; what it changes shows in the steps after it.
  std::optional<std::string> hardware_lock_refused;
  int hardware_lock_requests = 0;
  struct Lock : HardwareLock {};
  Result<std::unique_ptr<HardwareLock>> acquire_hardware_lock() override {
    ++hardware_lock_requests;
    if (hardware_lock_refused) return make_error(*hardware_lock_refused);
    return std::unique_ptr<HardwareLock>(std::make_unique<Lock>());
  }
  std::unique_ptr<DaemonHardware> build_hardware(const AppConfig&, bool read_only) override {
    calls.push_back(read_only ? "build_hardware read-only" : "build_hardware");
    return std::make_unique<test::FakeDaemonHardware>(std::make_shared<test::FakeHardwareRecord>());
  }
  std::optional<std::string> daemon_read_only_reason;
  DaemonHandle start_daemon(AppConfig&, std::unique_ptr<DaemonHardware>, RepaintHandle,
                            std::optional<std::string> read_only_reason) override {
    calls.push_back("start_daemon");
    daemon_read_only_reason = std::move(read_only_reason);
    return DaemonHandle{};
  }
  void register_console_handler(Sender<DaemonCommand>) override {
    calls.push_back("console_handler");
  }
  Status run_window(WindowLaunch l, DaemonHandle, AppConfig) override {
    calls.push_back("run_window");
    launch = std::move(l);
    return window_ok ? ok_status() : Status(make_error("OpenGL 3.0 or later is needed"));
  }
  void print_error(std::string_view text) override { printed += std::string(text); }
  // Kept out of `calls`: how often, and after how many other steps.
  int children_ended = 0;
  std::size_t children_ended_after = 0;
  void end_child_processes() override {
    ++children_ended;
    children_ended_after = calls.size();
  }
};

std::vector<Argument> argv(std::initializer_list<const char*> list) {
  std::vector<Argument> out;
  for (const char* a : list) out.emplace_back(a);
  return out;
}

TEST(Startup, OneShotRunsEndEarly) {
  RecordingPlatform p;
  EXPECT_EQ(run_program(parse_launch_options(argv({"--probe", "--safe-stock"})), p), 0);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"portable=off", "attach_console", "load_config",
                                               "safe_stock"}));
  RecordingPlatform q;
  q.portable_file = true;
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
    if (c.first_instance) p.guard_result = nullptr;
    p.window_ok = c.window_ok;
    p.config.system.first_run_completed = true;
    (void)run_program(parse_launch_options(c.arguments), p);
    EXPECT_EQ(p.children_ended, 1) << c.name;
    EXPECT_EQ(p.children_ended_after, p.calls.size()) << c.name;
  }
}

TEST(Startup, SecondInstanceAppendsOneLineAndExits) {
  RecordingPlatform p;
  EXPECT_EQ(run_program(parse_launch_options(argv({"-m"})), p), 0);
  EXPECT_EQ(
      p.calls,
      (std::vector<std::string>{
          "portable=off", "load_config", "acquire_guard",
          "log+ Secondary launch signaled primary instance on desktop='Default' and exited."}));
}

TEST(Startup, RelaunchWaitsLongerForTheOldInstanceBeforeGivingUp) {
  RecordingPlatform still_there;  // the old instance never lets go
  EXPECT_EQ(run_program(parse_launch_options(argv({"--wait-pid", "+42"})), still_there), 0);
  EXPECT_EQ(
      still_there.calls,
      (std::vector<std::string>{
          "portable=off", "load_config", "wait 42 5000", "acquire_guard", "wait 42 30000",
          "acquire_guard",
          "log+ Secondary launch signaled primary instance on desktop='Default' and exited."}));

  RecordingPlatform gone_later;
  gone_later.guard_result = nullptr;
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
  EXPECT_EQ(run_program(parse_launch_options(argv({"-m", "--wait-pid=0"})), p), 0);
  EXPECT_EQ(p.calls, (std::vector<std::string>{
                         "portable=off", "load_config", "acquire_guard",
                         "log! Primary start: desktop='Default', minimized=true, wait_pid=Some(0)",
                         "query_autostart", "enable_autostart", "save_config", "panic_hook",
                         "build_hardware", "start_daemon", "start_watcher", "console_handler",
                         "run_window", "release_guard"}));
  ASSERT_EQ(p.saved.size(), 1u);
  EXPECT_TRUE(p.saved[0].system.first_run_completed);
  EXPECT_TRUE(p.saved[0].system.autostart_with_windows);
  ASSERT_TRUE(p.launch.has_value());
  EXPECT_TRUE(p.launch->start_hidden);
  EXPECT_FALSE(p.launch->options.visible);
  EXPECT_FALSE(p.launch->options.decorations);
  EXPECT_EQ(p.launch->options.title, "Corvane \xE2\x80\x94 Adaptive Undervolt & Thermal Control");
}

TEST(Startup, WithoutTheHardwareLockTheInstanceRunsReadOnlyAndKeepsTheLog) {
  RecordingPlatform p;
  p.guard_result = nullptr;  // first on its own desktop
  p.hardware_lock_refused = "another Corvane instance holds the machine-wide hardware lock";
  p.config.system.first_run_completed = true;
  p.config.tuning.control_mode = ControlMode::LiveHardware;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), p), 0);
  EXPECT_EQ(
      p.calls,
      (std::vector<std::string>{
          "portable=off", "load_config", "acquire_guard",
          "log+ Primary start: desktop='Default', minimized=false, wait_pid=None",
          "log+ Read-only instance: another Corvane instance holds the machine-wide hardware lock",
          "build_hardware read-only", "start_daemon", "start_watcher", "console_handler",
          "run_window", "release_guard"}));
  EXPECT_EQ(p.daemon_read_only_reason,
            "another Corvane instance holds the machine-wide hardware lock");
  ASSERT_TRUE(p.launch.has_value());
  EXPECT_EQ(p.launch->saved_control_mode, ControlMode::LiveHardware);  // saves keep the user's mode

  RecordingPlatform holder;  // with the lock: nothing changes
  holder.guard_result = nullptr;
  holder.config.system.first_run_completed = true;
  EXPECT_EQ(run_program(parse_launch_options(argv({})), holder), 0);
  EXPECT_EQ(holder.hardware_lock_requests, 1);
  EXPECT_EQ(holder.calls[3],
            "log! Primary start: desktop='Default', minimized=false, wait_pid=None");
  EXPECT_EQ(holder.daemon_read_only_reason, std::nullopt);
  ASSERT_TRUE(holder.launch.has_value());
  EXPECT_EQ(holder.launch->saved_control_mode, std::nullopt);
}

TEST(Startup, ARejectedConfigIsKeptAsideAfterTheStartLineBeforeAnySaveAndShownInTheWindow) {
  RecordingPlatform p;
  p.guard_result = nullptr;
  p.rejected_kept = std::optional<std::string>("config.json.rejected-20261214_084129");
  EXPECT_EQ(run_program(parse_launch_options(argv({})), p), 0);
  ASSERT_GE(p.calls.size(), 7u);
  EXPECT_EQ(p.calls[3], "log! Primary start: desktop='Default', minimized=false, wait_pid=None");
  EXPECT_EQ(p.calls[4], "keep_rejected_config");
  EXPECT_EQ(p.calls[5], "query_autostart");  // the first-run step saves only after it
  ASSERT_TRUE(p.launch.has_value());
  EXPECT_EQ(p.launch->initial_notice,
            "config.json could not be read and was kept as config.json.rejected-20261214_084129; "
            "defaults are in use.");

  RecordingPlatform unmovable;
  unmovable.guard_result = nullptr;
  unmovable.config.system.first_run_completed = true;
  unmovable.rejected_kept = make_error("Access is denied. (os error 5)");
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
      {"portable skips it", AutostartStatus{AutostartStatus::Disabled{}}, true, true, false, {}},
      {"first run done", AutostartStatus{AutostartStatus::Disabled{}}, true, false, true, {}},
  };
  for (const Case& c : cases) {
    RecordingPlatform p;
    p.guard_result = nullptr;
    p.autostart = c.status;
    p.enable_ok = c.enable_ok;
    p.config.system.first_run_completed = c.completed;
    run_program(parse_launch_options(c.portable ? argv({"--portable"}) : argv({})), p);
    std::vector<std::string> between;
    bool in = false;
    for (const std::string& call : p.calls) {
      if (call == "panic_hook") break;
      if (in) between.push_back(call);
      if (call.rfind("log! ", 0) == 0) in = true;
    }
    EXPECT_EQ(between, c.autostart_calls) << c.name;
  }
}

TEST(Startup, GuardErrorTruncatesLogAndRunsWithoutWatcher) {
  RecordingPlatform p;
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
