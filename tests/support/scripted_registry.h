#pragma once
// MemoryRegistry with per-operation failures on demand, for error-path tests.

#include <map>
#include <string>

#include "platform/memory_registry.h"

namespace corvane::test {

class ScriptedRegistry : public MemoryRegistry {
 public:
  // Operation name ("create_key", "open_key", "set_value", "query_value", "delete_value")
  // to the Win32 code it returns instead of doing anything.
  std::map<std::string, long> fail;

  long create_key(RegistryHive h, std::string_view k) override {
    return failing("create_key") ? fail["create_key"] : MemoryRegistry::create_key(h, k);
  }
  long open_key(RegistryHive h, std::string_view k, bool w) override {
    return failing("open_key") ? fail["open_key"] : MemoryRegistry::open_key(h, k, w);
  }
  long set_value(RegistryHive h, std::string_view k, std::string_view n,
                 const RegistryValue& v) override {
    return failing("set_value") ? fail["set_value"] : MemoryRegistry::set_value(h, k, n, v);
  }
  long query_value(RegistryHive h, std::string_view k, std::string_view n,
                   RegistryValue& out) override {
    return failing("query_value") ? fail["query_value"] : MemoryRegistry::query_value(h, k, n, out);
  }
  long delete_value(RegistryHive h, std::string_view k, std::string_view n) override {
    return failing("delete_value") ? fail["delete_value"] : MemoryRegistry::delete_value(h, k, n);
  }

 private:
  bool failing(const std::string& op) const { return fail.count(op) != 0; }
};

}  // namespace corvane::test
