/*
 * Resolves powrprof.dll's functions by name, so a system lacking some of them still starts.
 * resolve_powrprof loads the library from the system folder, fills each pointer and lists the
 * missing plan functions. system_powrprof does this once and shares the table.
 */
#include "hardware/win32/powrprof_functions.h"

namespace corvane {
namespace {

template <class Fn>
void look_up(LibraryLoader& loader, LibraryHandle library, const char* name, Fn& out,
             std::vector<std::string>* missing) {
  // A missing library or symbol leaves the pointer null and, when a list is given, records the
  // name.
  out = nullptr;
  if (library) {
    auto address = loader.symbol(library, name);
    if (address) out = reinterpret_cast<Fn>(*address);
  }
  if (!out && missing) missing->push_back(name);
}

}  // namespace

PowrProfFunctions resolve_powrprof(LibraryLoader& loader) {
  PowrProfFunctions f;
  auto library = loader.load_from_system_folder("powrprof.dll");
  // A failed load passes a null handle, so every plan function is listed as missing.
  const LibraryHandle handle = library ? *library : nullptr;
  std::vector<std::string>* missing = &f.missing_plan_functions;
  look_up(loader, handle, "PowerGetActiveScheme", f.get_active_scheme, missing);
  look_up(loader, handle, "PowerReadACValueIndex", f.read_ac_value_index, missing);
  look_up(loader, handle, "PowerReadDCValueIndex", f.read_dc_value_index, missing);
  look_up(loader, handle, "PowerWriteACValueIndex", f.write_ac_value_index, missing);
  look_up(loader, handle, "PowerWriteDCValueIndex", f.write_dc_value_index, missing);
  look_up(loader, handle, "PowerSetActiveScheme", f.set_active_scheme, missing);
  // A null list keeps CallNtPowerInformation out of missing_plan_functions; only its null pointer
  // shows that it is absent.
  look_up(loader, handle, "CallNtPowerInformation", f.call_nt_power_information, nullptr);
  return f;
}

const PowrProfFunctions& system_powrprof() {
  static const PowrProfFunctions functions = resolve_powrprof(system_library_loader());
  return functions;
}

}  // namespace corvane
