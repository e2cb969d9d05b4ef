#pragma once
// The installer's single-instance lock: "Global\Corvane_Setup_Mutex_v1_" followed by the
// user's SID, this user's own object (startup/win32/user_objects.h), held until the
// installer ends. Installers of other users do not meet (each installs for its own user);
// an object another user made under this user's name is no installer and is passed by.

#include <string_view>

#include "platform/win32/unique_handle.h"
#include "setup/setup_single_instance.h"

namespace corvane::setup {

class Win32SetupInstance final : public SetupInstance {
 public:
  bool acquire() override;
  void show_message(std::string_view text) override;

 private:
  win32::UniqueHandle mutex_;
};

}  // namespace corvane::setup
