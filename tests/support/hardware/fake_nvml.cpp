/*
 * Stands in for the NVML library. A name table maps NVML entry points to plain C functions, and
 * FakeNvmlLoader::symbol hands those addresses to the binding code. Each function reads its
 * answers and return codes from the FakeNvml in g_current; each constructor installs itself there
 * and each destructor restores the one before. The init, shutdown, count, handle, name,
 * temperature and clock-lock calls are logged with their arguments. Loads hand out the address of
 * a local byte, and open_handles counts loads against unloads.
 */
#include "support/hardware/fake_nvml.h"

#include <cstring>
#include <map>

#include "core/text_format.h"

namespace corvane::test {
namespace {

FakeNvml* g_current = nullptr;
// Only the address of this byte is used, as a non-null device handle; the byte itself is never
// read.
char g_device_record = 0;  // the handle the fake hands out

nvml::Device device_handle() { return reinterpret_cast<nvml::Device>(&g_device_record); }

// g_current is dereferenced without a check, so a FakeNvml must be alive whenever a fake function
// runs.
FakeNvml& driver() { return *g_current; }

extern "C" {
nvml::Return fake_init() {
  driver().record("nvmlInit_v2");
  return driver().init_rc;
}
nvml::Return fake_shutdown() {
  driver().record("nvmlShutdown");
  return nvml::kSuccess;
}
// The count is written even when count_rc is a failure, so a test can pair any count with any
// code.
nvml::Return fake_count(unsigned int* count) {
  driver().record("nvmlDeviceGetCount_v2");
  *count = driver().count;
  return driver().count_rc;
}
// Every index yields the same handle. With null_handle set, a null handle is written, and
// handle_rc is still returned, success included.
nvml::Return fake_handle(unsigned int index, nvml::Device* device) {
  driver().record(format("nvmlDeviceGetHandleByIndex_v2 {}", index));
  *device = driver().null_handle ? nullptr : device_handle();
  return driver().handle_rc;
}
nvml::Return fake_name(nvml::Device, char* name, unsigned int length) {
  driver().record(format("nvmlDeviceGetName {}", length));
  if (driver().name_rc != nvml::kSuccess) return driver().name_rc;
  const std::string& text = driver().name;
  // At most length bytes are copied, and the terminator is written only when the name is shorter
  // than length. For example, with length 8 and the 34-character default name, 8 bytes are copied
  // and no '\0' follows.
  std::memcpy(name, text.data(), std::min<std::size_t>(text.size(), length));
  if (text.size() < length) name[text.size()] = '\0';
  return nvml::kSuccess;
}
nvml::Return fake_temperature(nvml::Device, int sensor, unsigned int* celsius) {
  driver().record(format("nvmlDeviceGetTemperature {}", sensor));
  // Outputs here and below are written only on success, so on a scripted failure the caller's
  // variable keeps its old value.
  if (driver().temperature_rc == nvml::kSuccess) *celsius = driver().temperature;
  return driver().temperature_rc;
}
nvml::Return fake_power(nvml::Device, unsigned int* mw) {
  if (driver().power_rc == nvml::kSuccess) *mw = driver().power_mw;
  return driver().power_rc;
}
nvml::Return fake_limit(nvml::Device, unsigned int* mw) {
  if (driver().limit_rc == nvml::kSuccess) *mw = driver().limit_mw;
  return driver().limit_rc;
}
// The clock and reason calls always succeed and ignore which clock is asked for; they have no
// scripted code and are not logged.
nvml::Return fake_clock(nvml::Device, int, unsigned int* mhz) {
  *mhz = driver().clock_mhz;
  return nvml::kSuccess;
}
nvml::Return fake_max_clock(nvml::Device, int, unsigned int* mhz) {
  if (driver().max_clock_rc == nvml::kSuccess) *mhz = driver().max_clock_mhz;
  return driver().max_clock_rc;
}
nvml::Return fake_utilization(nvml::Device, nvml::Utilization* rates) {
  // Only the first field of the rates comes from utilization; the second is fixed at 10.
  if (driver().utilization_rc == nvml::kSuccess) *rates = {driver().utilization, 10};
  return driver().utilization_rc;
}
nvml::Return fake_reasons(nvml::Device, unsigned long long* mask) {
  *mask = driver().reasons;
  return nvml::kSuccess;
}
nvml::Return fake_set_locked(nvml::Device, unsigned int min_mhz, unsigned int max_mhz) {
  driver().record(format("nvmlDeviceSetGpuLockedClocks {} {}", min_mhz, max_mhz));
  return driver().set_rc;
}
nvml::Return fake_reset_locked(nvml::Device) {
  driver().record("nvmlDeviceResetGpuLockedClocks");
  return driver().reset_rc;
}
}

// Two reason entry-point names share fake_reasons, so the binding resolves either one. The table
// is built once, on first use.
const std::map<std::string, void*>& exports() {
  static const std::map<std::string, void*> table{
      {"nvmlInit_v2", reinterpret_cast<void*>(&fake_init)},
      {"nvmlShutdown", reinterpret_cast<void*>(&fake_shutdown)},
      {"nvmlDeviceGetCount_v2", reinterpret_cast<void*>(&fake_count)},
      {"nvmlDeviceGetHandleByIndex_v2", reinterpret_cast<void*>(&fake_handle)},
      {"nvmlDeviceGetName", reinterpret_cast<void*>(&fake_name)},
      {"nvmlDeviceGetTemperature", reinterpret_cast<void*>(&fake_temperature)},
      {"nvmlDeviceGetPowerUsage", reinterpret_cast<void*>(&fake_power)},
      {"nvmlDeviceGetPowerManagementLimit", reinterpret_cast<void*>(&fake_limit)},
      {"nvmlDeviceGetClockInfo", reinterpret_cast<void*>(&fake_clock)},
      {"nvmlDeviceGetMaxClockInfo", reinterpret_cast<void*>(&fake_max_clock)},
      {"nvmlDeviceGetUtilizationRates", reinterpret_cast<void*>(&fake_utilization)},
      {"nvmlDeviceGetCurrentClocksThrottleReasons", reinterpret_cast<void*>(&fake_reasons)},
      {"nvmlDeviceGetCurrentClocksEventReasons", reinterpret_cast<void*>(&fake_reasons)},
      {"nvmlDeviceSetGpuLockedClocks", reinterpret_cast<void*>(&fake_set_locked)},
      {"nvmlDeviceResetGpuLockedClocks", reinterpret_cast<void*>(&fake_reset_locked)},
  };
  return table;
}

// Both load paths return the address of this byte. Every handle is equal, so only open_handles
// tells loads and unloads apart.
char g_library = 0;

}  // namespace

// The destructor restores the previous fake only if this one is still current. Destroying fakes in
// reverse order of creation keeps the chain consistent.
FakeNvml::FakeNvml() : previous_(g_current) { g_current = this; }
FakeNvml::~FakeNvml() {
  if (g_current == this) g_current = previous_;
}
FakeNvml* FakeNvml::current() { return g_current; }

// Swapping empties calls, so each take returns only the calls made since the previous take.
std::vector<std::string> FakeNvml::take_calls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

// This lifecycle test is the same one lifecycle_calls uses. Set-lock calls match by prefix because
// they carry their clocks, e.g. "nvmlDeviceSetGpuLockedClocks 210 600". The journal copy is
// unaffected by take_calls.
void FakeNvml::record(std::string call) {
  const bool lifecycle = call == "nvmlInit_v2" || call == "nvmlShutdown" ||
                         call.rfind("nvmlDeviceSetGpuLockedClocks", 0) == 0 ||
                         call == "nvmlDeviceResetGpuLockedClocks";
  if (journal && lifecycle) journal->push_back(call);
  calls.push_back(std::move(call));
}

// Filters calls as they are now, so calls already removed by take_calls are not included.
std::vector<std::string> FakeNvml::lifecycle_calls() const {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    if (call == "nvmlInit_v2" || call == "nvmlShutdown" ||
        call.rfind("nvmlDeviceSetGpuLockedClocks", 0) == 0 ||
        call == "nvmlDeviceResetGpuLockedClocks") {
      out.push_back(call);
    }
  }
  return out;
}

// The request is logged before the check, so a refused load still appears in calls. open_handles
// rises only on success.
Result<LibraryHandle> FakeNvmlLoader::load_from_system_folder(std::string_view file_name) {
  calls.push_back(format("load system {}", file_name));
  if (!in_system_folder)
    return make_error("The specified module could not be found. (os error 126)");
  ++open_handles;
  return static_cast<LibraryHandle>(&g_library);
}

Result<LibraryHandle> FakeNvmlLoader::load_from_path(const std::string& path) {
  calls.push_back(format("load {}", path));
  // Only the exact text of loadable_path loads; while it is unset, every path is refused.
  if (!loadable_path || *loadable_path != path) {
    return make_error("The specified module could not be found. (os error 126)");
  }
  ++open_handles;
  return static_cast<LibraryHandle>(&g_library);
}

// missing is checked before the table, so a test can hide an entry point the fake does implement.
// Unknown names fail with the same message. Lookups are not logged.
Result<void*> FakeNvmlLoader::symbol(LibraryHandle, const char* name) {
  if (missing.count(name))
    return make_error("The specified procedure could not be found. (os error 127)");
  auto it = exports().find(name);
  if (it == exports().end())
    return make_error("The specified procedure could not be found. (os error 127)");
  return it->second;
}

// Each call lowers open_handles, which returns to zero once every successful load has been
// unloaded once.
void FakeNvmlLoader::unload(LibraryHandle) {
  calls.push_back("unload");
  --open_handles;
}

}  // namespace corvane::test
