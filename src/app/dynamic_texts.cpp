/*
 * Gathers every outside-sourced string of a frame and passes each to the font registry's note_text
 * before drawing. It only reads the frame and its snapshot.
 */
#include "app/dynamic_texts.h"

#include <optional>
#include <string>
#include <variant>

namespace corvane {

void note_dynamic_texts(FontRegistry& fonts, const FrameContext& frame) {
  const SharedState& s = frame.snapshot;
  // The strings are held by pointer and only read, so one loop covers all plain strings. Optional
  // ones get their own array so that empty ones can be skipped.
  const std::string* const texts[] = {&s.latest.cpu_name,
                                      &s.latest.gpu_name,
                                      &s.latest.gpu_throttle_reasons,
                                      &s.hardware.cpu_name,
                                      &s.hardware.gpu_name,
                                      &s.algorithm.decision,
                                      &s.algorithm.active_bucket,
                                      &frame.config.active_preset_name,
                                      &frame.config.system.ryzenadj_path,
                                      &frame.view_state.theme_json_text};
  for (const std::string* text : texts) fonts.note_text(*text);
  const std::optional<std::string>* const notes[] = {
      &s.hardware.boot_recovery_note, &s.hardware.last_hw_note, &s.hardware.stock_retry_note,
      &frame.view_state.ryzenadj_path_draft};
  for (const std::optional<std::string>* note : notes) {
    if (*note) fonts.note_text(**note);
  }
  for (const EventLogEntry& entry : s.events) {
    fonts.note_text(entry.category);
    fonts.note_text(entry.message);
  }
  // Only the pair's second member, the status text, is noted.
  if (frame.view_state.theme_status) fonts.note_text(frame.view_state.theme_status->second);
  if (const auto* refresh =
          std::get_if<AutostartStatus::PathNeedsRefresh>(&frame.autostart_status.value)) {
    fonts.note_text(refresh->current);
    fonts.note_text(refresh->expected);
  }
  if (frame.notice) fonts.note_text(*frame.notice);
}

}  // namespace corvane
