#pragma once
// The main program the installer carries: the resource "CORVANE_PAYLOAD" (RCDATA) that
// the build places in the installer's executable.

#include <string_view>

namespace corvane::setup {

// The resource's bytes, mapped with the executable; empty when it is missing.
std::string_view embedded_payload();

}  // namespace corvane::setup
