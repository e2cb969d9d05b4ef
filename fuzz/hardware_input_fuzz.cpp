// Outside text the hardware layer reads: PowerShell's output line, the baseline
// snapshot file and scheme identifiers. None may crash, and a snapshot that reads must
// read back the same after writing it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/utf8_text.h"
#include "hardware/baseline_snapshot.h"
#include "hardware/power_plan.h"
#include "hardware/wmi_temp_worker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)parse_wmi_output(text);
  (void)trim_whitespace(text);
  if (const auto guid = parse_scheme_guid(text); guid.ok()) {
    if (!parse_scheme_guid(format_scheme_guid(guid.value())).ok()) std::abort();
  }
  if (auto snapshot = parse_baseline_snapshot(text); snapshot.ok()) {
    auto written = serialize_baseline_snapshot(snapshot.value());
    if (written.ok()) {
      auto again = parse_baseline_snapshot(written.value());
      if (!again.ok() || !(again.value() == snapshot.value())) std::abort();
    }
  }
  return 0;
}
