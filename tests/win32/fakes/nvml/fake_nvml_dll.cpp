// nvml.dll for the Windows tests. Every call is appended as one line to the file named
// by CORVANE_FAKE_NVML_LOG; answers come from environment variables read at each call:
//   CORVANE_FAKE_NVML_INIT_RC, _COUNT, _NAME, _TEMP, _MAX_CLOCK, _REASONS, _SET_RC, _RESET_RC.

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// Returns empty when the variable is unset or empty, or when its value needs 512 or more
// characters, since GetEnvironmentVariableW then reports the needed size, which is at least 512.
std::wstring variable(const wchar_t* name) {
  wchar_t buffer[512];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 512);
  if (n == 0 || n >= 512) return std::wstring();
  return std::wstring(buffer, n);
}

// Base 0 lets wcstoull read decimal, 0x hexadecimal or leading-zero octal, so "0x10" gives 16.
// Unset or empty gives the fallback, and text that is not a number gives 0.
unsigned long long number(const wchar_t* name, unsigned long long fallback) {
  const std::wstring text = variable(name);
  if (text.empty()) return fallback;
  return std::wcstoull(text.c_str(), nullptr, 0);
}

// Opens and closes the log for each record, so several processes loading the DLL can append to one
// file. With no log variable, nothing is written.
void record(const std::string& line) {
  const std::wstring path = variable(L"CORVANE_FAKE_NVML_LOG");
  if (path.empty()) return;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Return codes default to 0, so an unset variable makes the call succeed.
int code(const wchar_t* name) { return static_cast<int>(number(name, 0)); }

// Every index gets this one address as its device handle, and no function here reads the handle
// back.
char g_device = 0;

}  // namespace

// extern "C" keeps the exported names unmangled, so lookups by the NVML function names find them.
#define FAKE_NVML_EXPORT extern "C" __declspec(dllexport)

FAKE_NVML_EXPORT int nvmlInit_v2() {
  record("nvmlInit_v2");
  return code(L"CORVANE_FAKE_NVML_INIT_RC");
}

FAKE_NVML_EXPORT int nvmlShutdown() {
  record("nvmlShutdown");
  return 0;
}

// Reports one device unless CORVANE_FAKE_NVML_COUNT says otherwise.
FAKE_NVML_EXPORT int nvmlDeviceGetCount_v2(unsigned int* count) {
  record("nvmlDeviceGetCount_v2");
  *count = static_cast<unsigned int>(number(L"CORVANE_FAKE_NVML_COUNT", 1));
  return 0;
}

FAKE_NVML_EXPORT int nvmlDeviceGetHandleByIndex_v2(unsigned int index, void** device) {
  record("nvmlDeviceGetHandleByIndex_v2 " + std::to_string(index));
  *device = &g_device;
  return 0;
}

FAKE_NVML_EXPORT int nvmlDeviceGetName(void*, char* name, unsigned int length) {
  record("nvmlDeviceGetName " + std::to_string(length));
  std::wstring wide = variable(L"CORVANE_FAKE_NVML_NAME");
  if (wide.empty()) wide = L"NVIDIA GeForce RTX 4070 Laptop GPU";
  // Writes at most length - 1 bytes to leave room for the terminator. If the UTF-8 name does not
  // fit, the conversion returns 0 and the name comes back empty rather than cut.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), name,
                                    static_cast<int>(length) - 1, nullptr, nullptr);
  name[n > 0 ? n : 0] = '\0';
  return 0;
}

FAKE_NVML_EXPORT int nvmlDeviceGetTemperature(void*, int sensor, unsigned int* celsius) {
  record("nvmlDeviceGetTemperature " + std::to_string(sensor));
  *celsius = static_cast<unsigned int>(number(L"CORVANE_FAKE_NVML_TEMP", 61));
  return 0;
}

// These four calls are not logged and always answer fixed values.
FAKE_NVML_EXPORT int nvmlDeviceGetUtilizationRates(void*, unsigned int* rates) {
  rates[0] = 37;
  rates[1] = 12;
  return 0;
}

FAKE_NVML_EXPORT int nvmlDeviceGetClockInfo(void*, int, unsigned int* mhz) {
  *mhz = 1455;
  return 0;
}

FAKE_NVML_EXPORT int nvmlDeviceGetMaxClockInfo(void*, int clock, unsigned int* mhz) {
  record("nvmlDeviceGetMaxClockInfo " + std::to_string(clock));
  *mhz = static_cast<unsigned int>(number(L"CORVANE_FAKE_NVML_MAX_CLOCK", 2100));
  return 0;
}

FAKE_NVML_EXPORT int nvmlDeviceGetPowerUsage(void*, unsigned int* mw) {
  *mw = 42500;
  return 0;
}

FAKE_NVML_EXPORT int nvmlDeviceGetPowerManagementLimit(void*, unsigned int* mw) {
  *mw = 115000;
  return 0;
}

#ifdef FAKE_NVML_EVENT_REASONS_ONLY
// With FAKE_NVML_EVENT_REASONS_ONLY the DLL exports only this name, and otherwise only the
// throttle-reasons name below. Both read the same mask variable.
FAKE_NVML_EXPORT int nvmlDeviceGetCurrentClocksEventReasons(void*, unsigned long long* mask) {
  record("nvmlDeviceGetCurrentClocksEventReasons");
  *mask = number(L"CORVANE_FAKE_NVML_REASONS", 0);
  return 0;
}
#else
FAKE_NVML_EXPORT int nvmlDeviceGetCurrentClocksThrottleReasons(void*, unsigned long long* mask) {
  record("nvmlDeviceGetCurrentClocksThrottleReasons");
  *mask = number(L"CORVANE_FAKE_NVML_REASONS", 0);
  return 0;
}
#endif

FAKE_NVML_EXPORT int nvmlDeviceSetGpuLockedClocks(void*, unsigned int min_mhz,
                                                  unsigned int max_mhz) {
  // Logs the bounds in call order, for example "nvmlDeviceSetGpuLockedClocks 300 1800".
  record("nvmlDeviceSetGpuLockedClocks " + std::to_string(min_mhz) + " " + std::to_string(max_mhz));
  return code(L"CORVANE_FAKE_NVML_SET_RC");
}

FAKE_NVML_EXPORT int nvmlDeviceResetGpuLockedClocks(void*) {
  record("nvmlDeviceResetGpuLockedClocks");
  return code(L"CORVANE_FAKE_NVML_RESET_RC");
}
