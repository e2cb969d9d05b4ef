// Child processes through CreateProcessW. The child inherits exactly three handles (its
// standard input on NUL and the write ends of its two output pipes) through an explicit
// handle list, so two runs on different threads never hand each other's pipes to their
// children, and a pipe always reports its end when its own child exits. The program's
// own standard handles are made non-inheritable as well, for systems that do not honour
// the list (Wine): a child that hangs must never keep the program's output open.
//
// It starts with the environment block and in the folder the request names (by default
// the ones built from the system's values, child_environment.h), not with this
// process's: a user's variables must not reach a tool an elevated copy starts.
//
// While it runs, each child is tracked in the process's child registry, so the end of
// the program ends it; its job (killed when its last handle closes) is the second guard.

#include "platform/win32/win32_process_runner.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/wide_ptr.h"
#include "core/wide_string.h"
#include "platform/child_environment.h"
#include "platform/child_registry.h"
#include "platform/command_line.h"
#include "platform/process_runner.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_error.h"

namespace corvane {
namespace {

constexpr DWORD kPollMs = 25;
constexpr DWORD kTerminateWaitMs = 5000;

struct Pipe {
  win32::UniqueHandle read;
  win32::UniqueHandle write;  // the child's end, inheritable
};

bool make_pipe(Pipe& pipe) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, nullptr, 0)) return false;
  pipe.read.reset(read);
  pipe.write.reset(write);
  return SetHandleInformation(write, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0;
}

// Reads whatever a pipe holds without blocking, keeping at most kMaxCapturedOutput bytes.
class PipeDrain {
 public:
  PipeDrain(HANDLE pipe, std::string& sink) : pipe_(pipe), sink_(sink) {}

  void drain() {
    char buffer[8192];
    while (open_) {
      DWORD available = 0;
      if (!PeekNamedPipe(pipe_, nullptr, 0, nullptr, &available, nullptr)) {
        open_ = false;  // the child's end is closed and everything was read
        return;
      }
      if (available == 0) return;
      DWORD got = 0;
      const DWORD want = std::min<DWORD>(available, sizeof buffer);
      if (!ReadFile(pipe_, buffer, want, &got, nullptr) || got == 0) {
        open_ = false;
        return;
      }
      const std::size_t room = kMaxCapturedOutput - std::min(sink_.size(), kMaxCapturedOutput);
      sink_.append(buffer, std::min<std::size_t>(got, room));
    }
  }

 private:
  HANDLE pipe_;
  std::string& sink_;
  bool open_ = true;
};

class AttributeList {
 public:
  explicit AttributeList(std::vector<HANDLE>& inherited) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      list_ = nullptr;
      return;
    }
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                   inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~AttributeList() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<char> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Clears the inherit flag of the process's standard handles (before every start: they
// may have been replaced since).
void keep_standard_handles_from_children() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE handle = GetStdHandle(which);
    if (handle && handle != INVALID_HANDLE_VALUE)
      SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
  }
}

HANDLE duplicate(HANDLE handle) {
  HANDLE copy = nullptr;
  if (!handle) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

// A running child as the registry sees it, with handles of its own so that it stays
// valid whatever the run does with its handles.
class Win32RunningChild final : public RunningChild {
 public:
  Win32RunningChild(HANDLE process, HANDLE job)
      : process_(duplicate(process)), job_(duplicate(job)) {}
  void terminate() override {
    if (job_) TerminateJobObject(job_.get(), 1);  // also what the child started
    if (process_) TerminateProcess(process_.get(), 1);
  }
  bool wait_gone(std::chrono::milliseconds timeout) override {
    if (!process_) return true;
    return WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) ==
           WAIT_OBJECT_0;
  }

 private:
  win32::UniqueHandle process_;
  win32::UniqueHandle job_;
};

// Keeps a child in the registry for the length of one run.
class Tracked {
 public:
  Tracked(ChildRegistry& registry, ChildRegistry::Id id) : registry_(registry), id_(id) {}
  ~Tracked() { registry_.remove(id_); }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

 private:
  ChildRegistry& registry_;
  ChildRegistry::Id id_;
};

constexpr const char* kProgramEndingText = "The program is ending; no program is started any more.";

// The environment block and current folder CreateProcessW gets; both empty (null at the
// call) when the child keeps this process's.
struct Surroundings {
  WideBuffer block;
  WideBuffer folder;
};

Surroundings surroundings_of(const ProcessRequest& request) {
  if (request.inherit_environment) return {};
  const ChildEnvironment built =
      request.environment ? *request.environment : system_child_environment();
  return {to_wide(environment_block(built.variables)), to_wide(built.folder)};
}

void* pointer_or_null(WideBuffer& buffer) { return buffer.empty() ? nullptr : buffer.data(); }

ProcessResult failure(ProcessResult::Outcome outcome, std::string text) {
  ProcessResult result;
  result.outcome = outcome;
  result.error_text = std::move(text);
  return result;
}

class Win32ProcessRunner final : public ProcessRunner {
 public:
  explicit Win32ProcessRunner(ChildRegistry& children) : children_(children) {}

  ProcessResult run(const ProcessRequest& request) override {
    using Outcome = ProcessResult::Outcome;
    const auto line = build_command_line(request.program, request.arguments);
    if (!line) return failure(Outcome::SpawnFailed, win32::error_text(ERROR_INVALID_NAME));
    keep_standard_handles_from_children();

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    win32::UniqueHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!input) return failure(Outcome::SpawnFailed, win32::last_error_text());
    Pipe out;
    Pipe err;
    if (!make_pipe(out) || !make_pipe(err)) {
      return failure(Outcome::SpawnFailed, win32::last_error_text());
    }

    std::vector<HANDLE> inherited{input.get(), out.write.get(), err.write.get()};
    AttributeList attributes(inherited);
    if (!attributes.get()) return failure(Outcome::SpawnFailed, win32::last_error_text());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = out.write.get();
    startup.StartupInfo.hStdError = err.write.get();
    startup.lpAttributeList = attributes.get();

    // The child lives in a job that ends it when the job's last handle closes: should
    // this process end while the child still runs (a one-shot run, a crash), the child
    // does not outlive it.
    win32::UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    if (job) {
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
      limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
      if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits)) {
        job.reset();
      }
    }

    const WideBuffer application = to_wide(request.program);
    WideBuffer command_line = to_wide(*line);  // CreateProcessW may write into it
    Surroundings surroundings = surroundings_of(request);
    PROCESS_INFORMATION info{};
    if (!children_.begin_start()) return failure(Outcome::SpawnFailed, kProgramEndingText);
    if (!CreateProcessW(win32::wide_ptr(application),
                        reinterpret_cast<wchar_t*>(command_line.data()), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT |
                            CREATE_UNICODE_ENVIRONMENT,
                        pointer_or_null(surroundings.block),
                        static_cast<const wchar_t*>(pointer_or_null(surroundings.folder)),
                        &startup.StartupInfo, &info)) {
      std::string error = win32::last_error_text();
      (void)children_.finish_start(nullptr);
      return failure(Outcome::SpawnFailed, std::move(error));
    }
    win32::UniqueHandle process(info.hProcess);
    win32::UniqueHandle thread(info.hThread);
    // Without a job (the system refused one) only the registry supervises the child.
    if (job) AssignProcessToJobObject(job.get(), process.get());
    const auto id =
        children_.finish_start(std::make_shared<Win32RunningChild>(process.get(), job.get()));
    if (!id) {
      // The program began to end while this child was being made: it never runs.
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), kTerminateWaitMs);
      return failure(Outcome::SpawnFailed, kProgramEndingText);
    }
    const Tracked tracked(children_, *id);
    ResumeThread(thread.get());
    // Only the child may hold the write ends now, so the pipes end when it does.
    input.reset();
    out.write.reset();
    err.write.reset();

    ProcessResult result;
    PipeDrain drain_out(out.read.get(), result.std_out);
    PipeDrain drain_err(err.read.get(), result.std_err);
    const ULONGLONG deadline =
        GetTickCount64() + static_cast<ULONGLONG>(std::max<long long>(0, request.timeout.count()));
    for (;;) {
      drain_out.drain();
      drain_err.drain();
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) {
        TerminateProcess(process.get(), 1);  // a failure here changes nothing we can act on
        if (job) TerminateJobObject(job.get(), 1);
        WaitForSingleObject(process.get(), kTerminateWaitMs);
        drain_out.drain();
        drain_err.drain();
        result.outcome = Outcome::TimedOut;
        return result;
      }
      const DWORD wait = WaitForSingleObject(
          process.get(), static_cast<DWORD>(std::min<ULONGLONG>(kPollMs, deadline - now)));
      if (wait == WAIT_OBJECT_0) break;
      if (wait == WAIT_FAILED) {
        result.outcome = Outcome::WaitFailed;
        result.error_text = win32::last_error_text();
        return result;
      }
    }
    drain_out.drain();
    drain_err.drain();
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) {
      result.outcome = Outcome::WaitFailed;
      result.error_text = win32::last_error_text();
      return result;
    }
    result.outcome = Outcome::Exited;
    result.exit_code = code;
    return result;
  }

 private:
  ChildRegistry& children_;
};

}  // namespace

std::unique_ptr<ProcessRunner> make_win32_process_runner(ChildRegistry& children) {
  return std::make_unique<Win32ProcessRunner>(children);
}

ProcessRunner& system_process_runner() {
  static Win32ProcessRunner runner(process_children());
  return runner;
}

}  // namespace corvane
