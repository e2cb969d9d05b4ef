#pragma once
// The published tree as a screen reader walks it: depth first from the root, each node's
// children in the order they were published.

#include <vector>

#include "ui/access/access_snapshot.h"

namespace corvane::test {

// Every node's id but the root's, in reading order.
std::vector<AccessId> reading_walk(const AccessSnapshot& tree);

}  // namespace corvane::test
