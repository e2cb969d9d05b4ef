#pragma once
// The exact bytes of config.json for the built-in default configuration, written out by
// hand from the documented defaults and layout.

#include <string>

namespace corvane::test {

std::string default_config_json_text();

}  // namespace corvane::test
