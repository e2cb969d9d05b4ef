#include "ui/views/settings_edits.h"

#include <utility>

namespace corvane {

std::optional<std::string> settle_field_draft(std::optional<std::string>& draft, std::string text,
                                              FieldFrame frame) {
  if (frame.active && !frame.deactivated) {
    draft = std::move(text);
    return std::nullopt;
  }
  if (frame.deactivated || draft) {
    // A draft left behind without a deactivation (the field was not drawn while it was
    // active) is committed as well, so no typed text is lost.
    draft.reset();
    return text;
  }
  return std::nullopt;
}

}  // namespace corvane
