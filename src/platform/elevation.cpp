/*
 * A token whose elevation is unknown counts as elevated.
 */
#include "platform/elevation.h"

namespace corvane {

bool counts_as_elevated(std::optional<bool> token_elevation) {
  return token_elevation.value_or(true);
}

}  // namespace corvane
