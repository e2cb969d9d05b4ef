/*
 * Reads and writes the Windows registry in the current user's or the machine's hive; each call
 * opens its key afresh and closes it before returning, and every method returns the raw Win32
 * status, ERROR_SUCCESS on success.
 */
#include <windows.h>

#include "platform/win32/wide_ptr.h"
#include "core/wide_string.h"
#include "platform/registry.h"
#include "platform/win32/unique_handle.h"

namespace corvane {
namespace {

// Any hive other than CurrentUser maps to HKEY_LOCAL_MACHINE.
HKEY root(RegistryHive hive) {
  return hive == RegistryHive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// `out` is set only on success; a success that yields no handle is reported as
// ERROR_FILE_NOT_FOUND, so callers never get an empty handle.
long open(RegistryHive hive, std::string_view key, REGSAM access, win32::UniqueHkey& out) {
  const WideBuffer path = to_wide(key);
  HKEY handle = nullptr;
  const LONG status = RegOpenKeyExW(root(hive), win32::wide_ptr(path), 0, access, &handle);
  if (status != ERROR_SUCCESS) return status;
  if (!handle) return ERROR_FILE_NOT_FOUND;
  out.reset(handle);
  return ERROR_SUCCESS;
}

class Win32Registry final : public Registry {
 public:
  long create_key(RegistryHive hive, std::string_view key) override {
    const WideBuffer path = to_wide(key);
    HKEY handle = nullptr;
    const LONG status =
        RegCreateKeyExW(root(hive), win32::wide_ptr(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &handle, nullptr);
    // The handle is taken only so that it gets closed; a key that already exists also counts as
    // success.
    win32::UniqueHkey owned(handle);
    return status;
  }

  // Only tests whether the key opens with the requested access; the handle is closed on return.
  long open_key(RegistryHive hive, std::string_view key, bool write) override {
    win32::UniqueHkey handle;
    return open(hive, key, write ? KEY_WRITE : KEY_READ, handle);
  }

  long set_value(RegistryHive hive, std::string_view key, std::string_view name,
                 const RegistryValue& value) override {
    win32::UniqueHkey handle;
    if (long status = open(hive, key, KEY_WRITE, handle); status != ERROR_SUCCESS) return status;
    const WideBuffer value_name = to_wide(name);
    return RegSetValueExW(handle.get(), win32::wide_ptr(value_name), 0, value.type,
                          value.data.data(), static_cast<DWORD>(value.data.size()));
  }

  long query_value(RegistryHive hive, std::string_view key, std::string_view name,
                   RegistryValue& out) override {
    win32::UniqueHkey handle;
    if (long status = open(hive, key, KEY_READ, handle); status != ERROR_SUCCESS) return status;
    const WideBuffer value_name = to_wide(name);
    DWORD type = 0;
    DWORD size = 0;
    // The first call asks only for the size; the second reads into a buffer of that size, passing
    // null when the value is empty.
    LONG status =
        RegQueryValueExW(handle.get(), win32::wide_ptr(value_name), nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    std::vector<BYTE> data(size);
    status = RegQueryValueExW(handle.get(), win32::wide_ptr(value_name), nullptr, &type,
                              data.empty() ? nullptr : data.data(), &size);
    // If the value grew between the two calls, the second call's failure status is returned as it
    // is.
    if (status != ERROR_SUCCESS) return status;
    // If the value shrank, the data is cut to the size the second call reported: with 10 bytes
    // asked for and 6 returned, 6 are kept.
    data.resize(std::min<std::size_t>(size, data.size()));
    out.type = type;
    out.data.assign(data.begin(), data.end());
    return ERROR_SUCCESS;
  }

  long delete_value(RegistryHive hive, std::string_view key, std::string_view name) override {
    win32::UniqueHkey handle;
    if (long status = open(hive, key, KEY_WRITE, handle); status != ERROR_SUCCESS) return status;
    const WideBuffer value_name = to_wide(name);
    return RegDeleteValueW(handle.get(), win32::wide_ptr(value_name));
  }

  long delete_tree(RegistryHive hive, std::string_view key) override {
    // RegDeleteTreeW with an empty subkey empties the whole hive.
    if (names_whole_hive(key)) return ERROR_INVALID_PARAMETER;
    const WideBuffer path = to_wide(key);
    return RegDeleteTreeW(root(hive), win32::wide_ptr(path));
  }
};

}  // namespace

Registry& system_registry() {
  static Win32Registry registry;
  return registry;
}

}  // namespace corvane
