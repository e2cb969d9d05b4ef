#include "setup/win32/process_stop.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/wide_string.h"
#include "platform/win32/unique_handle.h"
#include "startup/win32/instance_requests.h"

namespace corvane::setup {
namespace {

struct ProcessEntry {
  DWORD pid = 0;
  DWORD parent = 0;
  std::wstring image;
};

std::vector<ProcessEntry> list_processes() {
  std::vector<ProcessEntry> out;
  win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return out;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    out.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
  }
  return out;
}

bool same_name(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The image name without a folder (Windows gives the bare name, other systems may not).
std::wstring_view base_name(std::wstring_view image) {
  const auto slash = image.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? image : image.substr(slash + 1);
}

std::optional<ULONGLONG> creation_time(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

std::string image_path(HANDLE process) {
  wchar_t buffer[MAX_PATH * 2] = {};
  DWORD size = static_cast<DWORD>(std::size(buffer));
  if (!QueryFullProcessImageNameW(process, 0, buffer, &size)) return {};
  return from_wide(reinterpret_cast<const char16_t*>(buffer), size);
}

class Win32RunningCopies final : public RunningCopies {
 public:
  explicit Win32RunningCopies(std::wstring_view image_name) : image_name_(image_name) {}

  std::vector<RunningCopy> list() override {
    std::vector<RunningCopy> out;
    const DWORD self = GetCurrentProcessId();
    for (const ProcessEntry& p : list_processes()) {
      if (p.pid == self || p.pid == 0 || !same_name(base_name(p.image), image_name_)) continue;
      // Held open from here on, so that the id names this process until it is waited for.
      win32::UniqueHandle process(OpenProcess(
          PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.pid));
      if (!process) {
        process.reset(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.pid));
      }
      RunningCopy copy{p.pid, process ? image_path(process.get()) : std::string()};
      if (process) processes_.emplace(p.pid, std::move(process));
      out.push_back(std::move(copy));
    }
    return out;
  }

  bool ask_to_quit(const RunningCopy& copy) override {
    return ask_instance_to_quit(copy.process_id);
  }

  std::vector<RunningCopy> wait_ended(const std::vector<RunningCopy>& copies,
                                      std::chrono::milliseconds wait) override {
    const ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(std::max<long long>(0, wait.count()));
    std::vector<RunningCopy> still;
    for (const RunningCopy& copy : copies) {
      const auto found = processes_.find(copy.process_id);
      // Not even waitable (another user's): it cannot be told to have ended.
      if (found == processes_.end()) {
        still.push_back(copy);
        continue;
      }
      const ULONGLONG now = GetTickCount64();
      const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
      if (WaitForSingleObject(found->second.get(), left) != WAIT_OBJECT_0) still.push_back(copy);
    }
    return still;
  }

  bool terminate(const RunningCopy& copy) override {
    const auto found = processes_.find(copy.process_id);
    if (found == processes_.end()) return false;
    std::vector<win32::UniqueHandle> children = started_children(found->second.get(), copy);
    if (!TerminateProcess(found->second.get(), 1)) {
      // It may have ended by itself meanwhile.
      return WaitForSingleObject(found->second.get(), 0) == WAIT_OBJECT_0;
    }
    // Its jobs end these as it goes; where the system did not, they are ended here.
    for (const win32::UniqueHandle& child : children) TerminateProcess(child.get(), 1);
    return true;
  }

 private:
  // The descendants the copy started itself: made after it (a reused parent id must not
  // sweep up an unrelated process) and running in a job, as every child the program starts
  // does. A process the system started on its behalf (Wine's explorer.exe of a virtual
  // desktop) is not one of them.
  std::vector<win32::UniqueHandle> started_children(HANDLE parent, const RunningCopy& copy) {
    std::vector<win32::UniqueHandle> out;
    const std::optional<ULONGLONG> parent_created = creation_time(parent);
    if (!parent_created) return out;
    const std::vector<ProcessEntry> all = list_processes();
    std::vector<std::pair<DWORD, ULONGLONG>> parents{{copy.process_id, *parent_created}};
    std::set<DWORD> seen{copy.process_id, GetCurrentProcessId()};
    for (std::size_t i = 0; i < parents.size(); ++i) {
      for (const ProcessEntry& p : all) {
        if (p.parent != parents[i].first || seen.count(p.pid)) continue;
        win32::UniqueHandle child(
            OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.pid));
        if (!child) continue;
        const std::optional<ULONGLONG> created = creation_time(child.get());
        BOOL in_job = FALSE;
        if (!created || *created < parents[i].second ||
            !IsProcessInJob(child.get(), nullptr, &in_job) || !in_job) {
          continue;
        }
        seen.insert(p.pid);
        parents.emplace_back(p.pid, *created);
        out.push_back(std::move(child));
      }
    }
    return out;
  }

  std::wstring image_name_;
  std::map<DWORD, win32::UniqueHandle> processes_;
};

}  // namespace

StopOutcome stop_running_copies(std::wstring_view image_name, std::chrono::milliseconds quit_wait,
                                std::chrono::milliseconds end_wait) {
  Win32RunningCopies copies(image_name);
  return stop_copies(copies, quit_wait, end_wait);
}

}  // namespace corvane::setup
