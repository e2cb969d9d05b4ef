#pragma once
// A SecurityQuery that answers from a script: by default every file and folder is
// owned by Administrators and only administrators, SYSTEM and Users (reading) are in
// its access list. It records each path asked for and counts the pins still held.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/object_security.h"
#include "platform/paths.h"

namespace corvane::test {

class FakeSecurityQuery : public SecurityQuery {
 public:
  // The first folder above the file (the tool's own) is objects[1], and so on.
  std::vector<ObjectSecurity> objects;  // empty: admin_only_chain of the asked path
  std::optional<std::string> error;     // the answer instead, when set
  std::vector<std::string> asked;
  std::shared_ptr<int> pins_held = std::make_shared<int>(0);
  // What the pins report when read again once the chain is open; none: each object where
  // it was pinned.
  std::optional<std::vector<PinnedPlace>> places_now;
  std::optional<std::string> reread_error;

  Result<PinnedFile> pin_file(const std::string& path) override {
    asked.push_back(path);
    if (error) return make_error(*error);
    PinnedFile pinned;
    pinned.objects = objects.empty() ? admin_only_chain(path) : objects;
    std::vector<PinnedPlace> now;
    for (const ObjectSecurity& object : pinned.objects) now.push_back({object.path, true});
    pinned.pins =
        std::make_unique<Pin>(pins_held, places_now.value_or(std::move(now)), reread_error);
    return pinned;
  }

  // Read and execute for Users, full control for Administrators and SYSTEM, and an
  // inherit-only full control for CREATOR OWNER: how a Program Files folder looks.
  static ObjectSecurity admin_only(std::string path, bool folder) {
    ObjectSecurity object;
    object.path = std::move(path);
    object.folder = folder;
    object.owner = TrusteeKind::Administrators;
    object.entries = std::vector<AccessEntry>{
        {TrusteeKind::Administrators, 0x1F01FF, true, false},
        {TrusteeKind::LocalSystem, 0x1F01FF, true, false},
        {TrusteeKind::Other, 0x1200A9, true, false},
        {TrusteeKind::Other, 0x10000000, true, true},
    };
    return object;
  }

  static std::vector<ObjectSecurity> admin_only_chain(const std::string& path) {
    std::vector<ObjectSecurity> chain{admin_only(path, false)};
    for (std::string folder = path;;) {
      std::string up = parent_path(folder);
      if (up.size() == 2 && up[1] == ':') up += '\\';  // a drive's root, as Windows names it
      if (up.empty() || up == folder) break;
      chain.push_back(admin_only(up, true));
      folder = std::move(up);
    }
    return chain;
  }

 private:
  class Pin : public PinnedObjects {
   public:
    Pin(std::shared_ptr<int> held, std::vector<PinnedPlace> now, std::optional<std::string> error)
        : held_(std::move(held)), now_(std::move(now)), error_(std::move(error)) {
      ++*held_;
    }
    ~Pin() override { --*held_; }
    Result<std::vector<PinnedPlace>> places() const override {
      if (error_) return make_error(*error_);
      return now_;
    }

   private:
    std::shared_ptr<int> held_;
    std::vector<PinnedPlace> now_;
    std::optional<std::string> error_;
  };
};

}  // namespace corvane::test
