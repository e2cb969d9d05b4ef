// The native stand-in: nothing here reads Windows permissions, so every check fails
// (and an elevated start is refused).

#include "platform/object_security.h"

namespace corvane {
namespace {

class PosixSecurityQuery final : public SecurityQuery {
 public:
  Result<PinnedFile> pin_file(const std::string&) override {
    return make_error("file permissions cannot be read on this system");
  }
};

}  // namespace

SecurityQuery& system_security_query() {
  static PosixSecurityQuery query;
  return query;
}

}  // namespace corvane
