/*
 * Holds the flag in an atomic, so threads can set and read it without a data race.
 */
#include "config/portable_mode.h"

#include <atomic>

namespace corvane {
namespace {
std::atomic<bool> g_portable{false};
}

void set_portable_mode(bool portable) { g_portable.store(portable); }
bool portable_mode() { return g_portable.load(); }

}  // namespace corvane
