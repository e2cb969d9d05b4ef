/*
 * A move-only owner template whose traits type names the handle type, says which values count as
 * valid and says how to close one. Kernel handles, registry keys and modules each have a traits
 * struct and an alias. A move hands the handle over and leaves the source with the default null
 * value, so only the last owner closes it.
 */
#pragma once
// Owners for Win32 handles: each closes its handle exactly once.

#include <windows.h>

#include <utility>

namespace corvane::win32 {

template <class Traits>
class UniqueResource {
 public:
  using Handle = typename Traits::Handle;

  UniqueResource() = default;
  explicit UniqueResource(Handle h) : handle_(h) {}
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  // release leaves other holding Handle{}, which no traits type here counts as valid, so other's
  // destructor closes nothing.
  UniqueResource(UniqueResource&& other) noexcept : handle_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    // On self-assignment the handle is left as it is.
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueResource() { reset(); }

  Handle get() const { return handle_; }
  bool valid() const { return Traits::valid(handle_); }
  explicit operator bool() const { return valid(); }
  Handle release() { return std::exchange(handle_, Handle{}); }
  // The old handle is closed only if it is valid before h is taken, so reset() with no argument
  // just closes.
  void reset(Handle h = Handle{}) {
    if (Traits::valid(handle_)) Traits::close(handle_);
    handle_ = h;
  }

 private:
  Handle handle_{};
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  // Both null and INVALID_HANDLE_VALUE count as no handle, since CreateFileW reports failure with
  // the latter.
  static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { CloseHandle(h); }
};

struct RegistryKeyTraits {
  using Handle = HKEY;
  static bool valid(HKEY h) { return h != nullptr; }
  static void close(HKEY h) { RegCloseKey(h); }
};

struct ModuleTraits {
  using Handle = HMODULE;
  static bool valid(HMODULE h) { return h != nullptr; }
  static void close(HMODULE h) { FreeLibrary(h); }
};

// Kernel handles: files, processes, threads, events, mutexes, pipes.
using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueHkey = UniqueResource<RegistryKeyTraits>;
using UniqueModule = UniqueResource<ModuleTraits>;

}  // namespace corvane::win32
