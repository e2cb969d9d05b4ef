/*
 * Drives GPU 0 through an nvml.dll loaded at run time. bind_nvml loads the library, resolves six
 * required and several optional entry points by name, initialises NVML and opens the device, and
 * unloads again on any failure. The resulting NvmlController owns the library handle and entry
 * points. Its reads cope with missing optional entries, and it tracks whether it holds a graphics
 * clock lock and for which range, so a repeated identical lock skips the driver. Moves hand
 * ownership over and leave the source owning nothing; release runs on destruction and before move
 * assignment, and it resets a held lock, shuts NVML down and unloads.
 */
#include "hardware/nvml_controller.h"

#include <array>
#include <cstring>

#include "core/text_format.h"
#include "core/utf8_text.h"
#include "platform/paths.h"

namespace corvane {

// Each kind gets its own prefix; CallFailed puts the call's name where the others put their
// message, e.g. message "nvmlInit_v2" with code 4 gives "NVML nvmlInit_v2 failed (code 4)".
std::string NvmlError::text() const {
  switch (kind) {
    case Kind::Unavailable: return format("NVML unavailable: {}", message);
    case Kind::Unsupported: return format("NVML unsupported: {}", message);
    case Kind::ElevationRequired: return format("NVML requires elevation: {}", message);
    case Kind::CallFailed: return format("NVML {} failed (code {})", message, code);
  }
  // Reached only for a value outside the four kinds, which returns the bare message.
  return message;
}

NvmlError NvmlError::call_failed(std::string call, nvml::Return code) {
  // The driver's return code is stored as an unsigned number for text().
  return NvmlError{Kind::CallFailed, std::move(call), static_cast<std::uint32_t>(code)};
}

// Takes over a library that bind_nvml has already initialised; only a pointer to the loader is
// kept, so the loader must outlive the controller.
NvmlController::NvmlController(LibraryLoader& loader, LibraryHandle library,
                               const NvmlEntryPoints& entries, nvml::Device device,
                               std::string name, std::uint32_t max_graphics_mhz)
    : loader_(&loader),
      library_(library),
      entries_(entries),
      device_(device),
      name_(std::move(name)),
      max_graphics_mhz_(max_graphics_mhz) {}

// Nulling library_ in the source makes its release do nothing, and clearing its clocks_locked_
// keeps it from resetting the lock now owned here.
NvmlController::NvmlController(NvmlController&& other) noexcept
    : loader_(std::exchange(other.loader_, nullptr)),
      library_(std::exchange(other.library_, nullptr)),
      entries_(std::exchange(other.entries_, NvmlEntryPoints{})),
      device_(std::exchange(other.device_, nullptr)),
      name_(std::move(other.name_)),
      last_locked_range_(std::exchange(other.last_locked_range_, std::nullopt)),
      max_graphics_mhz_(other.max_graphics_mhz_),
      clocks_locked_(std::exchange(other.clocks_locked_, false)) {}

// Releases this object's own library, resetting its lock, before taking the other's; the self
// check keeps a self-move from unloading the library it would then keep.
NvmlController& NvmlController::operator=(NvmlController&& other) noexcept {
  if (this != &other) {
    release();
    loader_ = std::exchange(other.loader_, nullptr);
    library_ = std::exchange(other.library_, nullptr);
    entries_ = std::exchange(other.entries_, NvmlEntryPoints{});
    device_ = std::exchange(other.device_, nullptr);
    name_ = std::move(other.name_);
    last_locked_range_ = std::exchange(other.last_locked_range_, std::nullopt);
    max_graphics_mhz_ = other.max_graphics_mhz_;
    clocks_locked_ = std::exchange(other.clocks_locked_, false);
  }
  return *this;
}

NvmlController::~NvmlController() { release(); }

// The order matters: the lock reset and the shutdown need entry points of a library that is still
// loaded, so unloading comes last. Reset errors are ignored here. Clearing library_ makes a second
// call do nothing.
void NvmlController::release() {
  if (!library_) return;  // moved from
  if (clocks_locked_) (void)reset_locked_clocks();
  if (entries_.shutdown) entries_.shutdown();
  loader_->unload(library_);
  library_ = nullptr;
}

bool NvmlController::can_lock_clocks() const {
  return entries_.set_gpu_locked_clocks && entries_.reset_gpu_locked_clocks;
}

// bind_nvml requires get_temperature, so it is called without a null check; celsius is zeroed
// before the call.
nvml::Return NvmlController::temperature(unsigned int& celsius) const {
  celsius = 0;
  return entries_.get_temperature(device_, nvml::kTemperatureGpu, &celsius);
}

// Only the GPU percentage is returned; the memory figure is dropped.
std::optional<unsigned int> NvmlController::utilization_pct() const {
  if (!entries_.get_utilization) return std::nullopt;
  nvml::Utilization rates{0, 0};
  if (entries_.get_utilization(device_, &rates) != nvml::kSuccess) return std::nullopt;
  return rates.gpu;
}

// The call's return code is ignored; with the entry point missing the result is 0.
unsigned int NvmlController::graphics_clock_mhz() const {
  unsigned int mhz = 0;
  if (entries_.get_clock) (void)entries_.get_clock(device_, nvml::kClockGraphics, &mhz);
  return mhz;
}

// Zero counts as no reading here, unlike the stored max_graphics_mhz_, which keeps whatever
// discovery read.
std::optional<unsigned int> NvmlController::reported_max_graphics_mhz() const {
  if (!entries_.get_max_clock) return std::nullopt;
  unsigned int mhz = 0;
  if (entries_.get_max_clock(device_, nvml::kClockGraphics, &mhz) != nvml::kSuccess || mhz == 0) {
    return std::nullopt;
  }
  return mhz;
}

std::optional<unsigned int> NvmlController::power_usage_mw() const {
  if (!entries_.get_power_usage) return std::nullopt;
  unsigned int mw = 0;
  if (entries_.get_power_usage(device_, &mw) != nvml::kSuccess) return std::nullopt;
  return mw;
}

std::optional<unsigned int> NvmlController::power_limit_mw() const {
  if (!entries_.get_power_limit) return std::nullopt;
  unsigned int mw = 0;
  if (entries_.get_power_limit(device_, &mw) != nvml::kSuccess) return std::nullopt;
  return mw;
}

// Gives 0, no reasons, when the entry point is missing; the call's code is discarded.
unsigned long long NvmlController::throttle_reasons() const {
  unsigned long long mask = 0;
  if (entries_.get_throttle_reasons) (void)entries_.get_throttle_reasons(device_, &mask);
  return mask;
}

// Makes the same two checks as set_locked_clocks without calling the driver, so a caller can tell
// beforehand whether a write would happen.
bool NvmlController::would_lock(const ClockRange& range) const {
  return entries_.set_gpu_locked_clocks && !(clocks_locked_ && last_locked_range_ == range);
}

std::optional<nvml::Return> NvmlController::set_locked_clocks(const ClockRange& range) {
  if (!entries_.set_gpu_locked_clocks) return std::nullopt;
  // Same range already held: success without a driver call. A failed driver call leaves the
  // earlier lock state and range unchanged.
  if (clocks_locked_ && last_locked_range_ == range) return nvml::kSuccess;
  const nvml::Return code = entries_.set_gpu_locked_clocks(device_, range.first, range.second);
  if (code == nvml::kSuccess) {
    clocks_locked_ = true;
    last_locked_range_ = range;
  }
  return code;
}

nvml::Return NvmlController::reset_locked_clocks() {
  // Nothing to undo, so there is no driver call; the unconditional variant covers locks left by
  // another run.
  if (!clocks_locked_) return nvml::kSuccess;
  return reset_locked_clocks_unconditionally();
}

nvml::Return NvmlController::reset_locked_clocks_unconditionally() {
  const nvml::Return code =
      entries_.reset_gpu_locked_clocks ? entries_.reset_gpu_locked_clocks(device_) : nvml::kSuccess;
  // "Not supported" counts as nothing to reset, so the lock is forgotten; any other failure keeps
  // clocks_locked_ set, so release and later calls try again.
  if (code == nvml::kSuccess || code == nvml::kErrorNotSupported) {
    clocks_locked_ = false;
    last_locked_range_.reset();
  }
  return code;
}

namespace {

constexpr const char* kLibraryName = "nvml.dll";

Result<LibraryHandle> load_nvml_library(LibraryLoader& loader, const Environment& env,
                                        const FileSystem& files) {
  // The system folder is tried first; the NVSMI copy is tried only when that load fails.
  if (auto system = loader.load_from_system_folder(kLibraryName); system.ok()) return system;
  // The Program Files folder as the system records it: the variable of that name is the
  // user's to set, also for the elevated copy.
  if (const auto program_files = env.known_folder(KnownFolder::ProgramFiles);
      program_files && is_absolute_path(*program_files)) {
    // With Program Files at C:\Program Files this gives C:\Program Files\NVIDIA
    // Corporation\NVSMI\nvml.dll.
    const std::string path = join_path(
        join_path(join_path(*program_files, "NVIDIA Corporation"), "NVSMI"), kLibraryName);
    // The file check comes before the load; if either fails, control falls through to the
    // not-found error.
    if (files.is_plain_file(path)) {
      if (auto nvsmi = loader.load_from_path(path); nvsmi.ok()) return nvsmi;
    }
  }
  return make_error("nvml.dll not found in System32 or NVIDIA NVSMI directory");
}

// Casts a resolved symbol address to a typed function pointer; the caller must choose the type
// that matches the symbol's real signature.
template <class Fn>
Fn as_entry(void* address) {
  return reinterpret_cast<Fn>(address);
}

// A missing symbol gives a null pointer rather than an error; callers and the read methods test it
// before use.
template <class Fn>
Fn optional_entry(LibraryLoader& loader, LibraryHandle library, const char* name) {
  auto address = loader.symbol(library, name);
  return address.ok() ? as_entry<Fn>(*address) : nullptr;
}

struct Discovery {
  std::string name;
  nvml::Device device = nullptr;
  std::uint32_t max_graphics_mhz = 0;
};

// Called only after nvmlInit_v2 succeeds. Only index 0 is opened, whatever the count.
std::variant<Discovery, NvmlError> discover_nvml_gpu(nvml::GetCountFn get_count,
                                                     nvml::GetHandleByIndexFn get_handle,
                                                     nvml::GetNameFn get_name,
                                                     nvml::GetMaxClockInfoFn get_max_clock) {
  unsigned int count = 0;
  if (const nvml::Return code = get_count(&count); code != nvml::kSuccess) {
    return NvmlError::call_failed("nvmlDeviceGetCount_v2", code);
  }
  // Zero devices is reported as Unavailable rather than as a failed call.
  if (count == 0) return NvmlError{NvmlError::Kind::Unavailable, "No NVIDIA GPUs detected by NVML"};
  Discovery found;
  if (const nvml::Return code = get_handle(0, &found.device);
      code != nvml::kSuccess || found.device == nullptr) {
    return NvmlError::call_failed("nvmlDeviceGetHandleByIndex_v2", code);
  }
  // The buffer is zeroed and strnlen bounds the length to 96 bytes even without a terminator; the
  // bytes then pass through utf8_lossy and whitespace trimming.
  std::array<char, 96> buffer{};
  if (get_name(found.device, buffer.data(), static_cast<unsigned int>(buffer.size())) ==
      nvml::kSuccess) {
    const std::size_t length = strnlen(buffer.data(), buffer.size());
    found.name = std::string(trim_whitespace(utf8_lossy(std::string_view(buffer.data(), length))));
  } else {
    // A name failure is not fatal; a generic name is used instead.
    found.name = "NVIDIA GPU";
  }
  // get_max_clock is optional: max_graphics_mhz stays 0 when it is missing, and the call's code is
  // ignored.
  if (get_max_clock) {
    unsigned int mhz = 0;
    (void)get_max_clock(found.device, nvml::kClockGraphics, &mhz);
    found.max_graphics_mhz = mhz;
  }
  return found;
}

}  // namespace

NvmlBinding bind_nvml(LibraryLoader& loader, const Environment& env, const FileSystem& files) {
  auto loaded = load_nvml_library(loader, env, files);
  if (!loaded.ok()) return NvmlError{NvmlError::Kind::Unavailable, loaded.error()};
  const LibraryHandle library = *loaded;

  // Filled in the order of kRequired; the index positions used below depend on that order.
  void* required[6] = {};
  static constexpr std::array<const char*, 6> kRequired{
      "nvmlInit_v2",           "nvmlShutdown",
      "nvmlDeviceGetCount_v2", "nvmlDeviceGetHandleByIndex_v2",
      "nvmlDeviceGetName",     "nvmlDeviceGetTemperature"};
  for (std::size_t i = 0; i < kRequired.size(); ++i) {
    auto address = loader.symbol(library, kRequired[i]);
    // A missing required symbol unloads the library before init has run, so no shutdown is owed.
    if (!address.ok()) {
      loader.unload(library);
      return NvmlError{NvmlError::Kind::Unavailable,
                       format("{} missing: {}", kRequired[i], address.error())};
    }
    required[i] = *address;
  }
  // init and the count, handle and name functions are used only during binding and are not kept in
  // entries.
  const auto init = as_entry<nvml::InitFn>(required[0]);
  NvmlEntryPoints entries;
  entries.shutdown = as_entry<nvml::ShutdownFn>(required[1]);
  const auto get_count = as_entry<nvml::GetCountFn>(required[2]);
  const auto get_handle = as_entry<nvml::GetHandleByIndexFn>(required[3]);
  const auto get_name = as_entry<nvml::GetNameFn>(required[4]);
  entries.get_temperature = as_entry<nvml::GetTemperatureFn>(required[5]);

  entries.get_power_usage =
      optional_entry<nvml::GetPowerUsageFn>(loader, library, "nvmlDeviceGetPowerUsage");
  entries.get_power_limit =
      optional_entry<nvml::GetPowerLimitFn>(loader, library, "nvmlDeviceGetPowerManagementLimit");
  entries.get_clock =
      optional_entry<nvml::GetClockInfoFn>(loader, library, "nvmlDeviceGetClockInfo");
  entries.get_max_clock =
      optional_entry<nvml::GetMaxClockInfoFn>(loader, library, "nvmlDeviceGetMaxClockInfo");
  entries.get_utilization =
      optional_entry<nvml::GetUtilizationFn>(loader, library, "nvmlDeviceGetUtilizationRates");
  // Newer drivers publish the throttle reasons under a second name only.
  entries.get_throttle_reasons = optional_entry<nvml::GetClockReasonsFn>(
      loader, library, "nvmlDeviceGetCurrentClocksThrottleReasons");
  if (!entries.get_throttle_reasons) {
    entries.get_throttle_reasons = optional_entry<nvml::GetClockReasonsFn>(
        loader, library, "nvmlDeviceGetCurrentClocksEventReasons");
  }
  // Both lock entry points are optional; can_lock_clocks reports whether both resolved.
  entries.set_gpu_locked_clocks =
      optional_entry<nvml::SetLockedClocksFn>(loader, library, "nvmlDeviceSetGpuLockedClocks");
  entries.reset_gpu_locked_clocks =
      optional_entry<nvml::ResetLockedClocksFn>(loader, library, "nvmlDeviceResetGpuLockedClocks");

  // Init runs only after every required symbol has resolved; a failed init unloads without calling
  // shutdown.
  if (const nvml::Return code = init(); code != nvml::kSuccess) {
    loader.unload(library);
    return NvmlError::call_failed("nvmlInit_v2", code);
  }
  auto discovered = discover_nvml_gpu(get_count, get_handle, get_name, entries.get_max_clock);
  // After a successful init, a discovery failure calls shutdown before unloading, so NVML is not
  // left initialised.
  if (auto* error = std::get_if<NvmlError>(&discovered)) {
    entries.shutdown();
    loader.unload(library);
    return *error;
  }
  auto& found = std::get<Discovery>(discovered);
  // Built in place inside the variant; from here the controller's release undoes the init and the
  // load.
  return NvmlBinding(std::in_place_type<NvmlController>, loader, library, entries, found.device,
                     std::move(found.name), found.max_graphics_mhz);
}

}  // namespace corvane
