#pragma once
// Building a Windows command line from separate arguments. Child programs split their
// command line with the rules of CommandLineToArgvW (and the C runtime), so every
// argument is quoted such that those rules give it back byte for byte: no shell is
// involved and no argument can turn into two or run anything.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One argument, quoted only when it needs to be (empty, blanks, tabs, line breaks or
// double quotes); backslashes are doubled only where they precede a double quote.
std::string quote_command_line_argument(std::string_view argument);

// Whether the text holds a NUL or another control character (U+0000-U+001F, U+007F,
// and U+0080-U+009F in UTF-8). No file name holds one; in a path or an argument it can
// only hide what the text really says (everything after a NUL is never seen by the
// system, a line break splits what a reader takes for one line).
bool has_control_character(std::string_view text);

// The program path as the first token (always in double quotes: the first token ends
// at the next quote, without escapes) followed by the quoted arguments, separated by
// one blank. None when the program path holds a double quote or a control character,
// or an argument holds a control character other than a tab or a line break (those
// are quoted and come back whole).
std::optional<std::string> build_command_line(std::string_view program,
                                              const std::vector<std::string>& arguments);

}  // namespace corvane
