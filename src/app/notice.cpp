/*
 * Shows a notice until its age reaches 6 s. The returned view points into the stored text.
 */
#include "app/notice.h"

namespace corvane {

std::optional<std::string_view> shown_notice(const std::optional<Notice>& notice, Instant now) {
  if (!notice || now - notice->set_at >= kNoticeLifetime) return std::nullopt;
  return std::string_view(notice->text);
}

}  // namespace corvane
