#pragma once
// The machine's own services for the Windows tests of the hardware controller, with
// ryzenadj.exe and its folders read through `security`. Wine runs the tests elevated, and
// the stand-in tool lies in the user's build folder, which the real check refuses
// (ryzenadj_trust_wine_test): a FakeSecurityQuery lets it pass as administrators-only.
// No worker thread starts.
#ifdef _WIN32

#include <memory>

#include "hardware/hardware_services.h"

namespace corvane::test {

HardwareServices wine_hardware_services(LibraryLoader& libraries, Environment& environment,
                                        std::shared_ptr<SnapshotStore> snapshots,
                                        SecurityQuery& security);

}  // namespace corvane::test

#endif
