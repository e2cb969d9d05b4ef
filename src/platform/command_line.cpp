#include "platform/command_line.h"

namespace corvane {

std::string quote_command_line_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote escape each other; one more escapes the quote.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  // Backslashes before the closing quote must not escape it.
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0080-U+009F: 0xC2 followed by 0x80-0x9F.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

std::optional<std::string> build_command_line(std::string_view program,
                                              const std::vector<std::string>& arguments) {
  if (program.find('"') != std::string_view::npos || has_control_character(program)) {
    return std::nullopt;
  }
  // Tabs and line breaks are quoted and come back whole (a PowerShell script is one
  // argument of many lines); any other control character, NUL above all, is refused.
  for (const std::string& argument : arguments) {
    std::string visible = argument;
    for (char& c : visible) {
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    if (has_control_character(visible)) return std::nullopt;
  }
  std::string line = "\"";
  line.append(program);
  line.push_back('"');
  for (const std::string& argument : arguments) {
    line.push_back(' ');
    line += quote_command_line_argument(argument);
  }
  return line;
}

}  // namespace corvane
