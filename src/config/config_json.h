#pragma once
// config.json's text: one AppConfig as an object whose keys are the fields' names in
// declaration order, nested records likewise, enumerations as their variant names,
// reduced_motion_override as true, false or null. Reading follows the strict reader's
// rules (json/json_reader.h); reduced_motion_override is the only key that may be missing.

#include <string>
#include <string_view>

#include "config/app_config.h"
#include "core/result.h"

namespace corvane {

// The pretty-printed text. Fails only for a string that is not valid UTF-8.
Result<std::string> config_to_json(const AppConfig& config);

// The whole text must be one AppConfig with nothing after it but whitespace; a leading
// UTF-8 byte-order mark is skipped, UTF-16 text is refused naming its encoding
// (json/document_text.h). The result is as read, not yet clamped.
Result<AppConfig> config_from_json(std::string_view text);

// The records' JSON hooks (found by the JSON layer through argument-dependent lookup).
Status json_read(json::Reader& reader, ControlMode& mode);
Status json_read(json::Reader& reader, ThermalPolicy& policy);
Status json_read(json::Reader& reader, PatternScopes& scopes);
Status json_read(json::Reader& reader, DiagonalPatternConfig& pattern);
Status json_read(json::Reader& reader, AccessibilityConfig& a11y);
Status json_read(json::Reader& reader, TuningConfig& tuning);
Status json_read(json::Reader& reader, AlgoConfig& algo);
Status json_read(json::Reader& reader, SystemSettings& system);
Status json_read(json::Reader& reader, AppConfig& config);
void json_write(json::Writer& writer, ControlMode mode);
void json_write(json::Writer& writer, ThermalPolicy policy);
void json_write(json::Writer& writer, const PatternScopes& scopes);
void json_write(json::Writer& writer, const DiagonalPatternConfig& pattern);
void json_write(json::Writer& writer, const AccessibilityConfig& a11y);
void json_write(json::Writer& writer, const TuningConfig& tuning);
void json_write(json::Writer& writer, const AlgoConfig& algo);
void json_write(json::Writer& writer, const SystemSettings& system);
void json_write(json::Writer& writer, const AppConfig& config);

}  // namespace corvane
