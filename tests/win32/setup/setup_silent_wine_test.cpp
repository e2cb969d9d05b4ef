// The installer end to end under Wine, in a prefix of its own: corvane_setup_fake.exe
// (the installer around a fake program that records how it is started) installs,
// reinstalls over a running program and uninstalls silently; then the real installer
// carries the real program in and out once.

#include <gtest/gtest.h>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_file_system.h"
#include "setup/uninstallation.h"
#include "setup/win32/win32_setup_system.h"
#include "setup_rig.h"
#include "support/win32_unix_link.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane";
const char* const kDataFiles[] = {"baseline_snapshot.json", "watchdog_state.json", "corvane.log"};

bool is_launch(const FakeRun& run) { return run.args.empty(); }
bool is_safe_stock(const FakeRun& run) {
  return run.args == std::vector<std::string>{"--safe-stock"};
}

class SilentSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    user = make_test_user(::testing::UnitTest::GetInstance()->current_test_info()->name());
    (void)system_registry().delete_tree(RegistryHive::CurrentUser, kUninstall);
    (void)system_registry().delete_value(RegistryHive::CurrentUser, kRun, "Corvane");
  }
  void TearDown() override { end_fake_runs(user); }

  void install(const char* setup = "corvane_setup_fake.exe") {
    const RunResult run = run_program(bin_file(setup), {"--silent"}, user.root);
    ASSERT_TRUE(run.exited) << run.error;
    EXPECT_EQ(run.exit_code, 0u);
  }
  // The launches recorded so far.
  std::vector<FakeRun> launches() const {
    std::vector<FakeRun> out;
    for (const FakeRun& run : fake_runs(user)) {
      if (is_launch(run)) out.push_back(run);
    }
    return out;
  }
  FakeRun wait_for_launch(std::size_t count) {
    EXPECT_TRUE(wait_until([&] { return launches().size() >= count; }, 30s))
        << "no launch recorded";
    const auto all = launches();
    return all.size() >= count ? all[count - 1] : FakeRun{};
  }

  TestUser user;
};

TEST_F(SilentSetup, InstallsProgramShortcutsRegistryAndLaunches) {
  install();
  const std::string dir = user.install_dir();
  EXPECT_EQ(read_bytes(user.program()), read_bytes(bin_file("fake_corvane.exe")));
  EXPECT_EQ(read_bytes(user.uninstaller()), read_bytes(bin_file("corvane_setup_fake.exe")));
  EXPECT_FALSE(file_exists(dir + "\\corvane.exe.tmp"));

  EXPECT_EQ(reg_text(kRun, "Corvane"), format("\"{}\" --minimized", user.program()));
  EXPECT_EQ(reg_text(kUninstall, "DisplayName"), "Corvane");
  EXPECT_EQ(reg_text(kUninstall, "DisplayVersion"), "0.1.0");
  EXPECT_EQ(reg_text(kUninstall, "Publisher"), "Corvane Project");
  EXPECT_EQ(reg_text(kUninstall, "URLInfoAbout"), "https://corvane.invalid/about");
  EXPECT_EQ(reg_text(kUninstall, "InstallLocation"), dir);
  EXPECT_EQ(reg_text(kUninstall, "DisplayIcon"), user.program());
  EXPECT_EQ(reg_text(kUninstall, "UninstallString"),
            format("\"{}\" --uninstall", user.uninstaller()));
  // What the folder holds: the program and uninstall.exe, in whole KiB.
  const auto payload = read_bytes(bin_file("fake_corvane.exe"));
  const auto uninstaller = read_bytes(user.uninstaller());
  ASSERT_TRUE(payload.has_value() && uninstaller.has_value());
  EXPECT_EQ(reg_dword(kUninstall, "EstimatedSize"),
            static_cast<DWORD>((payload->size() + uninstaller->size()) / 1024));
  EXPECT_EQ(reg_dword(kUninstall, "NoModify"), 1u);
  EXPECT_EQ(reg_dword(kUninstall, "NoRepair"), 1u);

  for (const std::string& link : {user.start_menu_link(), user.desktop_link()}) {
    const auto info = read_shell_link(link);
    ASSERT_TRUE(info.has_value()) << link;
    EXPECT_TRUE(same_path_text(info->target, user.program())) << info->target;
    EXPECT_TRUE(same_path_text(info->working_dir, dir)) << info->working_dir;
  }
  // The Desktop link is where the shell's (redirected) Desktop is, not under the profile.
  EXPECT_NE(user.desktop_link().find("\\OneDrive\\Desktop\\"), std::string::npos);
  EXPECT_FALSE(file_exists(user.root + "\\Desktop\\Corvane.lnk"));

  const FakeRun launched = wait_for_launch(1);
  EXPECT_TRUE(same_path_text(launched.cwd, dir)) << launched.cwd;
  EXPECT_TRUE(same_path_text(launched.exe, user.program())) << launched.exe;
}

TEST_F(SilentSetup, ReinstallStopsTheRunningProgramAndReplacesIt) {
  install();
  const FakeRun first = wait_for_launch(1);
  win32::UniqueHandle running(OpenProcess(SYNCHRONIZE, FALSE, first.pid));
  ASSERT_TRUE(running.valid());

  install();
  EXPECT_EQ(WaitForSingleObject(running.get(), 0), WAIT_OBJECT_0) << "the first program still runs";
  EXPECT_EQ(read_bytes(user.program()), read_bytes(bin_file("fake_corvane.exe")));

  const FakeRun second = wait_for_launch(2);
  EXPECT_NE(second.pid, first.pid);
  // Between the two launches the old program restored the stock values.
  const std::vector<FakeRun> runs = fake_runs(user);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].pid, first.pid);
  EXPECT_TRUE(is_safe_stock(runs[1]));
  EXPECT_TRUE(same_path_text(runs[1].exe, user.program()));
  EXPECT_EQ(runs[2].pid, second.pid);
}

// Starts the installed program as the user would, without waiting for it.
DWORD start_copy(const TestUser& user) {
  const WideBuffer wide = to_wide(user.program());
  const std::wstring program(reinterpret_cast<const wchar_t*>(wide.data()));
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return 0;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return info.dwProcessId;
}

TEST_F(SilentSetup, RunningCopiesAreAskedToQuitAndOnlyTheRestIsEnded) {
  install();
  const FakeRun listening = wait_for_launch(1);
  // A second copy that cannot be asked (it hangs, or is an older version).
  SetEnvironmentVariableW(L"CORVANE_FAKE_CORVANE_DEAF", L"1");
  const DWORD deaf = start_copy(user);
  SetEnvironmentVariableW(L"CORVANE_FAKE_CORVANE_DEAF", nullptr);
  ASSERT_NE(deaf, 0u);
  ASSERT_EQ(wait_for_launch(2).pid, deaf);
  win32::UniqueHandle first(OpenProcess(SYNCHRONIZE, FALSE, listening.pid));
  win32::UniqueHandle second(OpenProcess(SYNCHRONIZE, FALSE, deaf));
  ASSERT_TRUE(first.valid() && second.valid());

  install();
  EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0);
  // The listening copy quit by itself, before the old program restored stock; the deaf
  // one was never heard from again.
  const std::string log = read_bytes(user.fake_log).value_or("");
  const std::size_t quit_line = log.find(format("{}\tquit\n", listening.pid));
  EXPECT_NE(quit_line, std::string::npos) << log;
  EXPECT_EQ(log.find(format("{}\tquit\n", deaf)), std::string::npos) << log;
  EXPECT_LT(quit_line, log.find("--safe-stock")) << log;
}

// Under Wine every process counts as elevated: the uninstaller removes everything but
// itself and its folder, which an elevated run leaves (and says so, exit 3).
TEST_F(SilentSetup, UninstallRestoresStockThenRemovesEverything) {
  install();
  const FakeRun launched = wait_for_launch(1);
  for (const char* name : kDataFiles) write_bytes(user.install_dir() + "\\" + name, "data");

  const RunResult run =
      run_program_reading_errors(user.uninstaller(), {"--uninstall", "/S"}, user.root);
  ASSERT_TRUE(run.exited) << run.error;
  EXPECT_EQ(run.exit_code, 3u);
  EXPECT_EQ(run.std_err,
            format("Hardware stock defaults restored, but Corvane was not removed completely: {} "
                   "and the folder {} were left: an uninstaller run as administrator deletes "
                   "nothing after it has ended, when the folder could have been replaced by a "
                   "link; delete them yourself.\n",
                   user.uninstaller(), user.install_dir()));

  // The installed program itself put the stock values back, so it was still there.
  const std::vector<FakeRun> runs = fake_runs(user);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].pid, launched.pid);
  EXPECT_TRUE(is_safe_stock(runs[1]));
  EXPECT_TRUE(same_path_text(runs[1].exe, user.program()));

  EXPECT_FALSE(file_exists(user.program()));
  for (const char* name : kDataFiles)
    EXPECT_FALSE(file_exists(user.install_dir() + "\\" + name)) << name;
  EXPECT_FALSE(file_exists(user.start_menu_link()));
  EXPECT_FALSE(file_exists(user.desktop_link()));
  EXPECT_EQ(reg_text(kRun, "Corvane"), std::nullopt);
  EXPECT_FALSE(reg_key_exists(kUninstall));
  ASSERT_TRUE(wait_until_none_runs(L"cmd.exe", 30s));
  EXPECT_TRUE(file_exists(user.uninstaller()));
}

// A stock restore that warns is not reported as a success: the silent uninstallation
// still removes everything, and exits with 4 so that a script can tell.
TEST_F(SilentSetup, UninstallWhoseRestoreWarnsExitsWithFour) {
  install();
  wait_for_launch(1);
  SetEnvironmentVariableW(L"CORVANE_FAKE_SAFE_STOCK_WARNING", L"NVML reset failed");
  const RunResult run = run_program(user.uninstaller(), {"--uninstall", "/S"}, user.root);
  SetEnvironmentVariableW(L"CORVANE_FAKE_SAFE_STOCK_WARNING", nullptr);
  ASSERT_TRUE(run.exited) << run.error;
  EXPECT_EQ(run.exit_code, 4u);
  EXPECT_FALSE(file_exists(user.program()));
  EXPECT_FALSE(reg_key_exists(kUninstall));
}

// The window's default: the log, the snapshot and the watchdog state stay, so the
// folder does too; uninstall.exe still goes once nobody runs it.
TEST_F(SilentSetup, UninstallWithoutDataDeletionKeepsTheThreeFiles) {
  install();
  wait_for_launch(1);
  for (const char* name : kDataFiles) write_bytes(user.install_dir() + "\\" + name, "data");

  // Not elevated, as the window runs for a user: only then is uninstall.exe deleted
  // after the installer has ended.
  setup::Win32SetupSystem system(/*elevated=*/false);
  const setup::UninstallOutcome outcome = setup::run_uninstall(system, /*delete_data=*/false);
  EXPECT_EQ(outcome.text, "Corvane uninstalled and hardware stock defaults restored.");
  ASSERT_TRUE(outcome.cleanup.has_value());
  system.start_self_cleanup(*outcome.cleanup);

  EXPECT_FALSE(file_exists(user.program()));
  EXPECT_TRUE(wait_until([&] { return !file_exists(user.uninstaller()); }, 10s));
  for (const char* name : kDataFiles)
    EXPECT_TRUE(file_exists(user.install_dir() + "\\" + name)) << name;
  EXPECT_TRUE(folder_exists(user.install_dir()));
  EXPECT_FALSE(reg_key_exists(kUninstall));
}

// Links planted where uninstall.exe and the Desktop shortcut go (the folders are the
// user's to change) are refused, and the files behind them keep their content; the rest
// of the installation goes on, and the run says it is incomplete.
TEST_F(SilentSetup, LinksPlantedAtTheUninstallerAndAShortcutAreRefused) {
  ASSERT_TRUE(system_file_system().create_directories(user.install_dir()).ok());
  const std::string victim = user.root + "\\victim.exe";
  const std::string victim_link = user.root + "\\victim.lnk";
  write_bytes(victim, "someone else's program");
  write_bytes(victim_link, "someone else's shortcut");
  const UnixSymlink uninstaller(victim, user.uninstaller());
  const UnixSymlink desktop(victim_link, user.desktop_link());
  ASSERT_TRUE(uninstaller.made() && desktop.made());

  const RunResult run = run_program(bin_file("corvane_setup_fake.exe"), {"--silent"}, user.root);
  ASSERT_TRUE(run.exited) << run.error;
  EXPECT_EQ(run.exit_code, 3u);  // incomplete
  EXPECT_EQ(read_bytes(victim), "someone else's program");
  EXPECT_EQ(read_bytes(victim_link), "someone else's shortcut");
  // Still the link: read through it, it gives the file behind it.
  const auto through = win32::make_file_system(false)->read_file(user.uninstaller());
  EXPECT_EQ(through.value_or(""), "someone else's program");
  EXPECT_FALSE(file_exists(user.uninstaller() + ".tmp"));
  EXPECT_FALSE(file_exists(user.desktop_link() + ".tmp"));

  EXPECT_EQ(read_bytes(user.program()), read_bytes(bin_file("fake_corvane.exe")));
  const auto start_menu = read_shell_link(user.start_menu_link());
  ASSERT_TRUE(start_menu.has_value());
  EXPECT_TRUE(same_path_text(start_menu->target, user.program())) << start_menu->target;
  EXPECT_TRUE(reg_key_exists(kUninstall));
  wait_for_launch(1);
}

TEST_F(SilentSetup, RealProgramGoesInAndOut) {
  install("corvane_setup.exe");
  EXPECT_EQ(read_bytes(user.program()), read_bytes(bin_file("corvane.exe")));
  EXPECT_EQ(read_bytes(user.uninstaller()), read_bytes(bin_file("corvane_setup.exe")));
  EXPECT_TRUE(reg_key_exists(kUninstall));

  const RunResult run =
      run_program_reading_errors(user.uninstaller(), {"--uninstall", "/S"}, user.root);
  ASSERT_TRUE(run.exited) << run.error;
  // The real program's stock restore (in Simulation, with nothing to put back) succeeds;
  // the run is incomplete only because, elevated under Wine, it leaves uninstall.exe.
  EXPECT_EQ(run.exit_code, 3u);
  EXPECT_EQ(run.std_err.rfind("Hardware stock defaults restored, but Corvane was not removed "
                              "completely: ",
                              0),
            0u)
      << run.std_err;
  EXPECT_FALSE(file_exists(user.program()));
  EXPECT_FALSE(reg_key_exists(kUninstall));
  EXPECT_EQ(reg_text(kRun, "Corvane"), std::nullopt);
}

// The reviewer: install, end the program, damage baseline_snapshot.json, uninstall
// silently, reinstall. The stock restore cannot read the snapshot (exit 4); the
// snapshot, the only record that the stock values are unknown, stays where the text says;
// the reinstalled program's first start finds it, runs in Simulation and says why,
// although Live Hardware was configured.
TEST_F(SilentSetup, DamagedSnapshotOutlivesTheUninstallAndTheReinstallStartsInSimulation) {
  install("corvane_setup.exe");
  const std::string log = user.install_dir() + "\\corvane.log";
  const std::string config = user.roaming + "\\corvane\\Corvane\\config\\config.json";
  ASSERT_TRUE(wait_until([&] { return file_exists(log) && file_exists(config); }, 60s))
      << "the installed program did not start";
  setup::Win32SetupSystem system;
  const setup::StopOutcome stopped = system.stop_running_instances();
  ASSERT_TRUE(stopped.not_ended.empty());

  std::string settings = read_bytes(config).value_or("");
  const std::string simulation = "\"control_mode\": \"Simulation\"";
  const std::size_t mode = settings.find(simulation);
  ASSERT_NE(mode, std::string::npos) << settings;
  settings.replace(mode, simulation.size(), "\"control_mode\": \"LiveHardware\"");
  write_bytes(config, settings);
  const std::string snapshot = user.install_dir() + "\\baseline_snapshot.json";
  const std::string damaged = "{\"active_override\":\"true\"}";
  write_bytes(snapshot, damaged);

  const RunResult run =
      run_program_reading_errors(user.uninstaller(), {"--uninstall", "/S"}, user.root);
  ASSERT_TRUE(run.exited) << run.error;
  EXPECT_EQ(run.exit_code, 4u) << run.std_err;
  EXPECT_NE(run.std_err.find("The file was left in place; the next start runs in Simulation mode "
                             "and shows this."),
            std::string::npos)
      << run.std_err;
  EXPECT_NE(
      run.std_err.find(format("Kept {}: the stock values are not known to be back", snapshot)),
      std::string::npos)
      << run.std_err;
  EXPECT_FALSE(file_exists(user.program()));
  EXPECT_FALSE(file_exists(log));
  ASSERT_TRUE(wait_until_none_runs(L"cmd.exe", 30s));
  EXPECT_EQ(read_bytes(snapshot), damaged);

  install("corvane_setup.exe");
  const std::string notice =
      "Boot recovery at start: baseline_snapshot.json was damaged (kept as "
      "baseline_snapshot.json.damaged-";
  EXPECT_TRUE(wait_until(
      [&] { return read_bytes(log).value_or("").find(notice) != std::string::npos; }, 60s))
      << read_bytes(log).value_or("(no log)");
  EXPECT_NE(read_bytes(log).value_or("").find("Simulation mode forced."), std::string::npos);
  (void)system.stop_running_instances();
}

// Elevated (as every process is under Wine), the uninstaller deletes nothing once it has
// ended: the install folder, swapped for a link to another folder in that moment, costs
// that folder nothing.
TEST_F(SilentSetup, FolderSwappedForALinkAfterTheUninstallLosesNothing) {
  install();
  wait_for_launch(1);
  const std::string elsewhere = user.root + "\\elsewhere";
  ASSERT_TRUE(system_file_system().create_directories(elsewhere).ok());
  write_bytes(elsewhere + "\\uninstall.exe", "someone else's program");
  const std::string moved = user.install_dir() + " moved";

  const RunResult run = run_program(user.uninstaller(), {"--uninstall", "/S"}, user.root);
  ASSERT_TRUE(run.exited) << run.error;
  EXPECT_EQ(run.exit_code, 3u);
  // At once, as a plain script would: the folder goes aside and a link takes its place.
  ASSERT_TRUE(MoveFileExW(win32::widen(user.install_dir()).c_str(), win32::widen(moved).c_str(), 0))
      << GetLastError();
  const UnixSymlink link(elsewhere, user.install_dir());
  ASSERT_TRUE(link.made());

  ASSERT_TRUE(wait_until_none_runs(L"cmd.exe", 30s));
  EXPECT_EQ(read_bytes(elsewhere + "\\uninstall.exe"), "someone else's program");
  EXPECT_TRUE(file_exists(moved + "\\uninstall.exe"));
  EXPECT_FALSE(file_exists(moved + "\\corvane.exe"));
}

}  // namespace
}  // namespace corvane::test
