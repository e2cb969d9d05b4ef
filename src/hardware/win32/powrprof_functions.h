#pragma once
// powrprof.dll's entry points, looked up at run time like NVML's. A static import of a
// function the system does not export is fatal: Windows refuses to start the program
// and Wine stops it with its crash dialog at the first call (Wine 8 lacks the value-index
// reads and writes). Looked up by name, a missing one is simply absent.

#include <windows.h>
#include <powrprof.h>

#include <string>
#include <vector>

#include "platform/library_loader.h"

namespace corvane {

struct PowrProfFunctions {
  using GetActiveScheme = DWORD(WINAPI*)(HKEY, GUID**);
  using ReadValueIndex = DWORD(WINAPI*)(HKEY, const GUID*, const GUID*, const GUID*, LPDWORD);
  using WriteValueIndex = DWORD(WINAPI*)(HKEY, const GUID*, const GUID*, const GUID*, DWORD);
  using SetActiveScheme = DWORD(WINAPI*)(HKEY, const GUID*);
  using NtPowerInformation = LONG(WINAPI*)(POWER_INFORMATION_LEVEL, PVOID, ULONG, PVOID, ULONG);

  GetActiveScheme get_active_scheme = nullptr;
  ReadValueIndex read_ac_value_index = nullptr;
  ReadValueIndex read_dc_value_index = nullptr;
  WriteValueIndex write_ac_value_index = nullptr;
  WriteValueIndex write_dc_value_index = nullptr;
  SetActiveScheme set_active_scheme = nullptr;
  NtPowerInformation call_nt_power_information = nullptr;

  // The power-plan functions (all but CallNtPowerInformation) that were not found.
  std::vector<std::string> missing_plan_functions;
};

// Loads powrprof.dll from the loader's system folder and looks every function up. The
// library stays loaded for the life of the process.
PowrProfFunctions resolve_powrprof(LibraryLoader& loader);

// The process's own, resolved once through the system loader.
const PowrProfFunctions& system_powrprof();

}  // namespace corvane
