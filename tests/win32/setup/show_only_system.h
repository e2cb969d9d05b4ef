#pragma once
// The installer's system with nothing behind it but a payload: the window only reads the
// folder and the payload's size until a button is pressed.

#include <string>
#include <utility>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "setup/setup_system.h"

namespace corvane::test {

class ShowOnlySystem final : public setup::SetupSystem {
 public:
  explicit ShowOnlySystem(std::string payload) : payload_(std::move(payload)) {}
  const Environment& environment() const override { return system_environment(); }
  FileSystem& files() override { return system_file_system(); }
  Registry& registry() override { return system_registry(); }
  bool elevated() const override { return false; }
  std::string_view payload() const override { return payload_; }
  setup::StopOutcome stop_running_instances() override { return {}; }
  ProcessResult run_safe_stock(const std::string&) override { return {}; }
  std::optional<std::uint64_t> file_size(const std::string&) override { return std::nullopt; }
  Status launch_detached(const std::string&, const std::string&) override { return ok_status(); }
  void start_self_cleanup(const setup::SelfCleanup&) override {}
  Status copy_file(const std::string&, const std::string&) override { return ok_status(); }
  Status create_shortcut(const setup::ShortcutRequest&) override { return ok_status(); }

 private:
  std::string payload_;
};

}  // namespace corvane::test
