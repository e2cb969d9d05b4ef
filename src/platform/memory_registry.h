#pragma once
// A registry held in memory: the native build's stand-in for the Windows registry and
// the tests' fake. Key paths compare without regard to ASCII case, as Windows does.

#include <map>
#include <string>

#include "platform/registry.h"

namespace corvane {

class MemoryRegistry : public Registry {
 public:
  long create_key(RegistryHive hive, std::string_view key) override;
  long open_key(RegistryHive hive, std::string_view key, bool write) override;
  long set_value(RegistryHive hive, std::string_view key, std::string_view name,
                 const RegistryValue& value) override;
  long query_value(RegistryHive hive, std::string_view key, std::string_view name,
                   RegistryValue& out) override;
  long delete_value(RegistryHive hive, std::string_view key, std::string_view name) override;
  long delete_tree(RegistryHive hive, std::string_view key) override;

  bool has_key(RegistryHive hive, std::string_view key) const;

 private:
  using Values = std::map<std::string, RegistryValue>;
  static std::string normalise(RegistryHive hive, std::string_view key);
  std::map<std::string, Values> keys_;
};

}  // namespace corvane
