/*
 * Builds the elevated copy's argument string, turns a failed launch into a user-facing text and
 * converts the executable path. The platform call itself is left to the caller.
 */
#include "app/relaunch.h"

#include "core/text_format.h"
#include "core/wide_string.h"

namespace corvane {
namespace {

constexpr std::int64_t kShellAccessDenied = 5;   // SE_ERR_ACCESSDENIED
constexpr std::uint32_t kErrorAccessDenied = 5;  // ERROR_ACCESS_DENIED
constexpr std::uint32_t kErrorCancelled = 1223;  // ERROR_CANCELLED: the prompt was dismissed

}  // namespace

std::string relaunch_parameters(std::uint32_t process_id, bool window_visible, bool portable) {
  // With process 4120, a hidden window and a portable run, this gives "--wait-pid 4120 --minimized
  // --portable".
  std::string parameters = format("--wait-pid {}", process_id);
  if (!window_visible) parameters += " --minimized";
  if (portable) parameters += " --portable";
  return parameters;
}

std::string relaunch_error_text(std::int64_t shell_result, std::uint32_t last_error) {
  // Any one of the three codes counts as a refused prompt, whichever of the two values carries it.
  if (shell_result == kShellAccessDenied || last_error == kErrorCancelled ||
      last_error == kErrorAccessDenied) {
    return "UAC elevation was cancelled or denied by the user.";
  }
  return format("ShellExecuteW(\"runas\") failed (code={}, win32_err={}).", shell_result,
                last_error);
}

Result<std::string> relaunch_executable_path(const Result<std::u16string>& lookup) {
  // The lookup's own error text is kept after the prefix.
  if (!lookup)
    return make_error(
        format("Cannot resolve current executable for elevation: {}", lookup.error()));
  // A replacement character would name a different file: refuse instead of guessing.
  auto path = from_wide_strict(lookup->data(), lookup->size());
  if (!path) return make_error("Executable path contains invalid UTF-8");
  return std::move(*path);
}

}  // namespace corvane
