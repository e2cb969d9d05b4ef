// The native build's stand-in: Windows programs cannot run here, so every start fails
// the way a missing program does on Windows.

#include "platform/child_environment.h"
#include "platform/library_loader.h"
#include "platform/process_runner.h"

namespace corvane {
namespace {

class UnavailableProcessRunner final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest&) override {
    ProcessResult result;
    result.outcome = ProcessResult::Outcome::SpawnFailed;
    result.error_text = "Windows programs cannot run in the native build";
    return result;
  }
};

class UnavailableLibraryLoader final : public LibraryLoader {
 public:
  Result<LibraryHandle> load_from_system_folder(std::string_view) override { return unavailable(); }
  Result<LibraryHandle> load_from_path(const std::string&) override { return unavailable(); }
  Result<void*> symbol(LibraryHandle, const char*) override {
    return make_error("Windows libraries cannot load in the native build");
  }
  void unload(LibraryHandle) override {}

 private:
  static Result<LibraryHandle> unavailable() {
    return make_error("Windows libraries cannot load in the native build");
  }
};

}  // namespace

ProcessRunner& system_process_runner() {
  static UnavailableProcessRunner runner;
  return runner;
}

// Nothing is started here: the values of a standard installation.
ChildSystemValues system_child_values() {
  return {"C:\\Windows", "C:\\Windows\\System32", std::nullopt};
}

LibraryLoader& system_library_loader() {
  static UnavailableLibraryLoader loader;
  return loader;
}

}  // namespace corvane
