/*
 * Implements the recording fakes. The file system and the registry hold references to the setup
 * system's steps vector, which the class declares before them so that it is built first. Every
 * mutating call except create_key appends its step before any injected failure is checked, so a
 * refused attempt still shows in the list. Files and folders are only in-memory maps and sets.
 * Registry storage is delegated to MemoryRegistry whenever no failure is injected for the call.
 */
#include "support/recording_setup_system.h"

#include <algorithm>

#include "core/text_format.h"

namespace corvane::test {

// Shared by writes, removals and folder creation: a path missing from fail gives ok_status, and a
// listed path gives an error carrying its mapped text. Renames use fail_rename instead.
Status RecordingFileSystem::failure(const std::string& path) const {
  auto it = fail.find(path);
  if (it == fail.end()) return ok_status();
  return make_error(it->second);
}

// Reads cannot be failed by injection: a missing path gets the fixed not-found text, and a present
// one returns its stored bytes.
Result<std::string> RecordingFileSystem::read_file(const std::string& path) const {
  auto it = files.find(path);
  if (it == files.end())
    return make_error("The system cannot find the file specified. (os error 2)");
  return it->second;
}

// The flush flag is ignored. On an injected failure the stored contents stay as they were.
Status RecordingFileSystem::write_file(const std::string& path, std::string_view bytes, bool) {
  steps_.push_back("write " + path);
  if (Status s = failure(path); !s) return s;
  files[path] = std::string(bytes);
  return ok_status();
}

// The failure check is keyed on the source path only. The content is copied to the target before
// the source is erased, so an existing target is overwritten.
Status RecordingFileSystem::replace_file(const std::string& from, const std::string& to) {
  steps_.push_back("rename " + from + " -> " + to);
  if (auto it = fail_rename.find(from); it != fail_rename.end()) return make_error(it->second);
  auto it = files.find(from);
  if (it == files.end())
    return make_error("The system cannot find the file specified. (os error 2)");
  files[to] = it->second;
  files.erase(from);
  return ok_status();
}

// An erase count of zero means the path was absent, which becomes the not-found error; the step
// has already been recorded either way.
Status RecordingFileSystem::remove_file(const std::string& path) {
  steps_.push_back("remove " + path);
  if (Status s = failure(path); !s) return s;
  if (files.erase(path) == 0)
    return make_error("The system cannot find the file specified. (os error 2)");
  return ok_status();
}

// Only the exact path is added to folders; no parent folders are added, so path_kind of a parent
// still reports None.
Status RecordingFileSystem::create_directories(const std::string& path) {
  steps_.push_back("mkdir " + path);
  if (Status s = failure(path); !s) return s;
  folders.insert(path);
  return ok_status();
}

bool RecordingFileSystem::is_regular_file(const std::string& path) const {
  return files.count(path) != 0;
}

// A path listed in links but absent from files is neither regular nor plain.
bool RecordingFileSystem::is_plain_file(const std::string& path) const {
  return is_regular_file(path) && links.count(path) == 0;
}

// A path present in both files and folders reports File.
PathKind RecordingFileSystem::path_kind(const std::string& path) const {
  if (files.count(path) != 0) return PathKind::File;
  if (folders.count(path) != 0) return PathKind::Folder;
  return PathKind::None;
}

// This write cannot be failed by injection. operator[] creates a missing entry, so an append also
// creates the file; for example, "ab" followed by appending "c" without truncate stores "abc".
Status RecordingFileSystem::write_shared(const std::string& path, std::string_view bytes,
                                         bool truncate) {
  steps_.push_back("append " + path);
  if (truncate) files[path].clear();
  files[path] += std::string(bytes);
  return ok_status();
}

// Records no step. A key listed in fail_create returns its code before the base creates anything;
// the transparent comparator lets a string_view be looked up without building a string.
long RecordingRegistry::create_key(RegistryHive hive, std::string_view key) {
  if (auto it = fail_create.find(key); it != fail_create.end()) return it->second;
  return MemoryRegistry::create_key(hive, key);
}

long RecordingRegistry::set_value(RegistryHive hive, std::string_view key, std::string_view name,
                                  const RegistryValue& value) {
  steps_.push_back(format("reg set {} {}", key, name));
  // Keyed by value name alone, so a single entry fails that name under every key.
  if (auto it = fail_set.find(name); it != fail_set.end()) return it->second;
  return MemoryRegistry::set_value(hive, key, name, value);
}

long RecordingRegistry::delete_value(RegistryHive hive, std::string_view key,
                                     std::string_view name) {
  steps_.push_back(format("reg delete {} {}", key, name));
  if (auto it = fail_delete.find(name); it != fail_delete.end()) return it->second;
  return MemoryRegistry::delete_value(hive, key, name);
}

// Shares fail_delete with delete_value, so an entry fails both a value and a tree that carry the
// same string.
long RecordingRegistry::delete_tree(RegistryHive hive, std::string_view key) {
  steps_.push_back(format("reg delete tree {}", key));
  if (auto it = fail_delete.find(key); it != fail_delete.end()) return it->second;
  return MemoryRegistry::delete_tree(hive, key);
}

// Always queries CurrentUser, whatever hive the value was written to. A failed query or a
// non-string type both give none.
std::optional<std::string> RecordingRegistry::text(std::string_view key, std::string_view name) {
  RegistryValue value;
  if (query_value(RegistryHive::CurrentUser, key, name, value) != reg::kSuccess)
    return std::nullopt;
  if (value.type != reg::kTypeString) return std::nullopt;
  return registry_string_text(value);
}

std::optional<std::uint32_t> RecordingRegistry::dword(std::string_view key, std::string_view name) {
  RegistryValue value;
  if (query_value(RegistryHive::CurrentUser, key, name, value) != reg::kSuccess)
    return std::nullopt;
  if (value.type != reg::kTypeDword || value.data.size() != 4) return std::nullopt;
  // The four bytes are assembled little-endian: 01 02 00 00 gives 0x0201, which is 513.
  return static_cast<std::uint32_t>(value.data[0]) |
         (static_cast<std::uint32_t>(value.data[1]) << 8) |
         (static_cast<std::uint32_t>(value.data[2]) << 16) |
         (static_cast<std::uint32_t>(value.data[3]) << 24);
}

// Only the outcome and the output line of the safe-stock run are set here. The folder variables
// match the roaming and local paths above, so both ways of asking for the folders agree.
RecordingSetupSystem::RecordingSetupSystem() {
  env.exe_path = kSetupExe;
  env.roaming = "/home/u/AppData/Roaming";
  env.local = "/home/u/AppData/Local";
  env.desktop = kDesktop;
  env.programs = kPrograms;
  safe_stock.outcome = ProcessResult::Outcome::Exited;
  safe_stock.std_out = "Corvane: Hardware restored to safe stock defaults.\n";
  env.variables = {{"LOCALAPPDATA", "/home/u/AppData/Local"},
                   {"APPDATA", "/home/u/AppData/Roaming"},
                   {"USERPROFILE", "/home/u"}};
}

// Matches whole step strings exactly, not substrings.
bool RecordingSetupSystem::has_step(std::string_view step) const {
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

// Nothing is actually stopped; the outcome reports whatever still_running holds as not ended.
setup::StopOutcome RecordingSetupSystem::stop_running_instances() {
  steps.push_back("stop instances");
  setup::StopOutcome outcome;
  outcome.not_ended = still_running;
  return outcome;
}

ProcessResult RecordingSetupSystem::run_safe_stock(const std::string& program) {
  steps.push_back("safe-stock " + program);
  return safe_stock;
}

// Reports the length of the stored bytes; payload_bytes is not consulted.
std::optional<std::uint64_t> RecordingSetupSystem::file_size(const std::string& path) {
  auto it = fs.files.find(path);
  if (it == fs.files.end()) return std::nullopt;
  return it->second.size();
}

Status RecordingSetupSystem::launch_detached(const std::string& program,
                                             const std::string& working_dir) {
  steps.push_back("launch " + program + " in " + working_dir);
  if (fail_launch) return make_error("launch refused");
  return ok_status();
}

void RecordingSetupSystem::start_self_cleanup(const setup::SelfCleanup& cleanup) {
  // Only records the step; no files are removed from fs.
  steps.push_back("cleanup " + cleanup.uninstaller + " then " + cleanup.folder);
}

Status RecordingSetupSystem::copy_file(const std::string& from, const std::string& to) {
  steps.push_back("copy " + from + " -> " + to);
  if (fail_copy) return make_error("copy refused");
  // A source absent from fs.files still succeeds, and the target receives the fixed text "setup
  // bytes"; an existing target is overwritten.
  fs.files[to] = fs.files.count(from) ? fs.files[from] : "setup bytes";
  return ok_status();
}

Status RecordingSetupSystem::create_shortcut(const setup::ShortcutRequest& request) {
  steps.push_back("shortcut " + request.link_path + " -> " + request.target + " in " +
                  request.working_dir);
  if (fail_shortcut) return make_error(shortcut_error);
  // Storing "lnk" makes the link visible to later file existence checks.
  fs.files[request.link_path] = "lnk";
  return ok_status();
}

// fail_locate takes precedence over places. An unlisted folder resolves to its own name, owned by
// the user, with /home/u in the last field.
Result<setup::FolderPlace> RecordingSetupSystem::locate_folder(const std::string& folder) {
  steps.push_back("locate " + folder);
  if (auto it = fail_locate.find(folder); it != fail_locate.end()) return make_error(it->second);
  if (auto it = places.find(folder); it != places.end()) return it->second;
  return setup::FolderPlace{folder, FolderOwner::User, "/home/u"};
}

}  // namespace corvane::test
