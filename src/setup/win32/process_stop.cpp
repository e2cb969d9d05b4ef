#include "setup/win32/process_stop.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"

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

std::optional<ULONGLONG> creation_time(DWORD pid) {
  win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return std::nullopt;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return std::nullopt;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The named processes and their descendants. A process counts as a child only when it
// was created after its recorded parent: a parent id can be reused after the parent
// ended, and the unrelated process that got it must not be swept up.
std::vector<DWORD> processes_to_stop(std::wstring_view image_name) {
  const std::vector<ProcessEntry> all = list_processes();
  const DWORD self = GetCurrentProcessId();
  std::vector<DWORD> chosen;
  std::set<DWORD> seen;
  for (const ProcessEntry& p : all) {
    if (p.pid != self && p.pid != 0 && same_name(base_name(p.image), image_name)) {
      chosen.push_back(p.pid);
      seen.insert(p.pid);
    }
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const std::optional<ULONGLONG> parent_created = creation_time(chosen[i]);
    for (const ProcessEntry& p : all) {
      if (p.parent != chosen[i] || p.pid == self || seen.count(p.pid)) continue;
      const std::optional<ULONGLONG> created = creation_time(p.pid);
      if (!parent_created || !created || *created < *parent_created) continue;
      chosen.push_back(p.pid);
      seen.insert(p.pid);
    }
  }
  return chosen;
}

}  // namespace

int stop_processes_named(std::wstring_view image_name, std::chrono::milliseconds wait) {
  std::vector<win32::UniqueHandle> ended;
  for (DWORD pid : processes_to_stop(image_name)) {
    win32::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    // Another user's or an elevated instance cannot be ended from here; it is left alone.
    if (!process) continue;
    if (TerminateProcess(process.get(), 1)) ended.push_back(std::move(process));
  }
  const ULONGLONG deadline =
      GetTickCount64() + static_cast<ULONGLONG>(std::max<long long>(0, wait.count()));
  for (const win32::UniqueHandle& process : ended) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    WaitForSingleObject(process.get(), left);
  }
  return static_cast<int>(ended.size());
}

}  // namespace corvane::setup
