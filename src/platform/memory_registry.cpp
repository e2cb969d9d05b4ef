/*
 * Keeps each key as one map entry whose name is the hive's prefix followed by the key path with
 * ASCII capitals lowered, and stores that key's named values inside it. Every call builds the name
 * the same way, so paths that differ only in ASCII case reach the same entry. A value can only be
 * set under a key that create_key has made.
 */
#include "platform/memory_registry.h"

namespace corvane {

// The prefix keeps the two hives apart: CurrentUser, "Software\X" gives "HKCU\software\x". Bytes
// outside A to Z, including non-ASCII ones, are kept as they are.
std::string MemoryRegistry::normalise(RegistryHive hive, std::string_view key) {
  std::string out = hive == RegistryHive::CurrentUser ? "HKCU\\" : "HKLM\\";
  for (char c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(c);
  }
  return out;
}

long MemoryRegistry::create_key(RegistryHive hive, std::string_view key) {
  // operator[] adds an empty value map when the key is missing and leaves an existing one's values
  // alone, so creating a key twice succeeds. Keys above it are not made.
  keys_[normalise(hive, key)];
  return reg::kSuccess;
}

// The write flag makes no difference here: an open succeeds whenever the key exists.
long MemoryRegistry::open_key(RegistryHive hive, std::string_view key, bool) {
  return has_key(hive, key) ? reg::kSuccess : reg::kNotFound;
}

long MemoryRegistry::set_value(RegistryHive hive, std::string_view key, std::string_view name,
                               const RegistryValue& value) {
  auto it = keys_.find(normalise(hive, key));
  if (it == keys_.end()) return reg::kNotFound;
  // Value names are not normalised, so names that differ in case are separate values; an existing
  // value of the same name is overwritten.
  it->second[std::string(name)] = value;
  return reg::kSuccess;
}

long MemoryRegistry::query_value(RegistryHive hive, std::string_view key, std::string_view name,
                                 RegistryValue& out) {
  auto it = keys_.find(normalise(hive, key));
  if (it == keys_.end()) return reg::kNotFound;
  auto value = it->second.find(std::string(name));
  if (value == it->second.end()) return reg::kNotFound;
  out = value->second;
  return reg::kSuccess;
}

long MemoryRegistry::delete_value(RegistryHive hive, std::string_view key, std::string_view name) {
  auto it = keys_.find(normalise(hive, key));
  if (it == keys_.end()) return reg::kNotFound;
  return it->second.erase(std::string(name)) ? reg::kSuccess : reg::kNotFound;
}

long MemoryRegistry::delete_tree(RegistryHive hive, std::string_view key) {
  // A key that names the whole hive is refused before anything is erased.
  if (names_whole_hive(key)) return reg::kInvalidParameter;
  const std::string prefix = normalise(hive, key);
  bool found = false;
  for (auto it = keys_.begin(); it != keys_.end();) {
    // Matching the prefix plus a separator, not the bare prefix, keeps deleting "HKCU\a\b" from
    // also erasing "HKCU\a\bc".
    if (it->first == prefix || it->first.rfind(prefix + "\\", 0) == 0) {
      it = keys_.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found ? reg::kSuccess : reg::kNotFound;
}

bool MemoryRegistry::has_key(RegistryHive hive, std::string_view key) const {
  return keys_.count(normalise(hive, key)) != 0;
}

}  // namespace corvane
