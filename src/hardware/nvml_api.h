#pragma once
// The few NVIDIA Management Library types and entry points the GPU back-end uses,
// declared from the library's published interface: every call returns an nvmlReturn_t
// (an int-sized enumeration), devices are opaque handles, and enumeration arguments
// are passed as ints.

namespace corvane::nvml {

using Return = int;
inline constexpr Return kSuccess = 0;
inline constexpr Return kErrorNotSupported = 3;
inline constexpr Return kErrorNoPermission = 4;

struct DeviceRecord;  // never defined: the library's own
using Device = DeviceRecord*;

struct Utilization {
  unsigned int gpu;     // %, over the last sample period
  unsigned int memory;  // %
};

inline constexpr int kTemperatureGpu = 0;  // NVML_TEMPERATURE_GPU
inline constexpr int kClockGraphics = 0;   // NVML_CLOCK_GRAPHICS

extern "C" {
using InitFn = Return (*)();
using ShutdownFn = Return (*)();
using GetCountFn = Return (*)(unsigned int* count);
using GetHandleByIndexFn = Return (*)(unsigned int index, Device* device);
using GetNameFn = Return (*)(Device device, char* name, unsigned int length);
using GetTemperatureFn = Return (*)(Device device, int sensor, unsigned int* celsius);
using GetPowerUsageFn = Return (*)(Device device, unsigned int* milliwatts);
using GetPowerLimitFn = Return (*)(Device device, unsigned int* milliwatts);
using GetClockInfoFn = Return (*)(Device device, int clock, unsigned int* mhz);
using GetMaxClockInfoFn = Return (*)(Device device, int clock, unsigned int* mhz);
using GetUtilizationFn = Return (*)(Device device, Utilization* rates);
using GetClockReasonsFn = Return (*)(Device device, unsigned long long* reasons);
using SetLockedClocksFn = Return (*)(Device device, unsigned int min_mhz, unsigned int max_mhz);
using ResetLockedClocksFn = Return (*)(Device device);
}

}  // namespace corvane::nvml
