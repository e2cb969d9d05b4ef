#pragma once
// Whether the program counts as elevated, from what its token says. Every check an
// elevated copy makes (who may change a tool it starts, where it writes, which links it
// follows) takes it from here.

#include <optional>

namespace corvane {

// A token that cannot be read counts as elevated, so that a doubt keeps those checks on
// rather than off.
bool counts_as_elevated(std::optional<bool> token_elevation);

}  // namespace corvane
