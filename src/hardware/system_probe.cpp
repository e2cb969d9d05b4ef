/*
 * Answers two questions about the machine through injected interfaces: whether the process counts
 * as elevated, by passing the probe's token answer through the shared elevation rule, and the
 * first processor's name, read from the registry.
 */
#include "hardware/system_probe.h"

#include "core/utf8_text.h"
#include "platform/elevation.h"

namespace corvane {

bool process_elevated(SystemProbe& probe) { return counts_as_elevated(probe.token_elevated()); }

std::string read_processor_name(Registry& registry) {
  RegistryValue value;
  const long status = registry.query_value(RegistryHive::LocalMachine,
                                           "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                                           "ProcessorNameString", value);
  // A failed read and a value that is not a string both give the unknown name, never an empty or
  // partial one.
  if (status != reg::kSuccess || value.type != reg::kTypeString) return kUnknownProcessorName;
  // The value is read into a 512-byte buffer: a longer one is cut there.
  if (value.data.size() > 512) value.data.resize(512);
  const std::string name(trim_whitespace(registry_string_text(value)));
  return name.empty() ? std::string(kUnknownProcessorName) : name;
}

}  // namespace corvane
