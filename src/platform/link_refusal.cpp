/*
 * Path and owner checks an elevated copy makes before it uses a folder or an opened object.
 * Windows paths are normalized and compared ASCII case-insensitively. SID strings are checked
 * before they are compared or put into descriptor text. Refusals name the path and, where known,
 * the user's profile.
 */
#include "platform/link_refusal.h"

#include "core/text_format.h"

namespace corvane {
namespace {

// Only A-Z are folded; any other byte, UTF-8 included, must match exactly.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_drive_root(std::string_view path) {
  return path.size() == 3 && path[1] == ':' && path[2] == '\\';
}

// "S-1-5-21-1-2-3-1001": what ConvertSidToStringSidW writes, and nothing that could
// carry another clause into a descriptor's text.
bool is_sid_text(std::string_view text) {
  // Accepts S or s, a dash, then digit groups separated by single dashes: "S-1-5-18" passes, while
  // "S-1--5" and "S-1-" fail, since a dash needs a digit before it and the text must end on one.
  if (text.size() < 5 || (text[0] != 'S' && text[0] != 's') || text[1] != '-') return false;
  bool digit_before = false;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit_before = true;
    } else if (c == '-' && digit_before) {
      digit_before = false;
    } else {
      return false;
    }
  }
  return digit_before;
}

bool same_ascii_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string plain_windows_path(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  // The long-path prefixes are stripped, so "\\?\C:\x" and "C:\x" compare equal; the UNC form
  // keeps its two leading backslashes.
  if (out.starts_with("\\\\?\\UNC\\")) {
    out.erase(2, 6);  // "\\?\UNC\srv" -> "\\srv"
  } else if (out.starts_with("\\\\?\\")) {
    out.erase(0, 4);
  }
  while (out.size() > 1 && out.back() == '\\' && !is_drive_root(out)) out.pop_back();
  return out;
}

std::string windows_parent_path(std::string_view path) {
  // With no separator the path is its own parent; a cut at index 2 after a colon keeps the drive
  // root ("C:\a" gives "C:\"), and a cut at index 0 keeps "\".
  const std::size_t cut = path.find_last_of('\\');
  if (cut == std::string_view::npos) return std::string(path);
  if (cut == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  if (cut == 0) return std::string(path.substr(0, 1));
  return std::string(path.substr(0, cut));
}

bool same_windows_path(std::string_view a, std::string_view b) {
  const std::string x = plain_windows_path(a);
  const std::string y = plain_windows_path(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (ascii_lower(x[i]) != ascii_lower(y[i])) return false;
  }
  return true;
}

bool inside_windows_folder(std::string_view path, std::string_view folder) {
  const std::string inner = plain_windows_path(path);
  std::string outer = plain_windows_path(folder);
  if (outer.empty()) return false;
  if (same_windows_path(inner, outer)) return true;
  // One trailing backslash on the folder keeps "C:\ab" from counting as inside "C:\a"; the prefix
  // is then compared the same way as whole paths.
  if (outer.back() != '\\') outer += '\\';
  return inner.size() > outer.size() &&
         same_windows_path(std::string_view(inner).substr(0, outer.size()), outer);
}

FolderOwner folder_owner(const std::optional<std::string>& owner_sid,
                         const std::optional<std::string>& user_sid) {
  // A missing or malformed SID on either side gives Unreadable, never a match.
  if (!owner_sid || !user_sid || !is_sid_text(*owner_sid) || !is_sid_text(*user_sid)) {
    return FolderOwner::Unreadable;
  }
  return same_ascii_text(*owner_sid, *user_sid) ? FolderOwner::User : FolderOwner::Other;
}

Status check_own_folder(std::string_view folder, const std::optional<std::string>& profile,
                        FolderOwner owner) {
  // Ownership by the user is enough. Otherwise lying inside a known profile is, and each other mix
  // of unknown profile and foreign or unreadable owner gets its own message.
  if (owner == FolderOwner::User) return ok_status();
  if (profile && inside_windows_folder(folder, *profile)) return ok_status();
  const std::string shown = plain_windows_path(folder);
  if (!profile) {
    if (owner == FolderOwner::Unreadable) {
      return make_error(
          format("refused while elevated: the owner of {} cannot be read, and the profile folder "
                 "of the user running Corvane is unknown",
                 shown));
    }
    return make_error(
        format("refused while elevated: {} is not owned by the user running Corvane, whose profile "
               "folder is unknown",
               shown));
  }
  if (owner == FolderOwner::Unreadable) {
    return make_error(
        format("refused while elevated: {} is not inside the profile of the user running Corvane "
               "({}), and its owner cannot be read",
               shown, plain_windows_path(*profile)));
  }
  return make_error(
      format("refused while elevated: {} is neither inside the profile of the user running Corvane "
             "({}) nor owned by that user",
             shown, plain_windows_path(*profile)));
}

Status check_data_folder(std::string_view folder, const std::optional<std::string>& profile,
                         FolderOwner owner, const FolderWriters& writers) {
  // Ownership or profile is required first; inside the profile the writers are not looked at,
  // outside it only OnlyTheUser passes.
  if (Status owned = check_own_folder(folder, profile, owner); !owned) return owned;
  if (profile && inside_windows_folder(folder, *profile)) return ok_status();
  const std::string shown = plain_windows_path(folder);
  std::string who;
  switch (writers.kind) {
    case FolderWriters::Kind::OnlyTheUser: return ok_status();
    case FolderWriters::Kind::Others:
      who = format(
          "accounts other than the user running Corvane, SYSTEM and Administrators may write "
          "into {} (rights {:#x})",
          shown, writers.rights);
      break;
    case FolderWriters::Kind::Everyone:
      who = format("{} has no access list, so everyone may write into it", shown);
      break;
    case FolderWriters::Kind::Unreadable:
      who = format("who may write into {} cannot be read", shown);
      break;
  }
  if (!profile) {
    return make_error(
        format("refused while elevated: {}, and the profile folder of the user running Corvane is "
               "unknown",
               who));
  }
  return make_error(
      format("refused while elevated: {}, and it is not inside the profile of the user running "
             "Corvane ({})",
             who, plain_windows_path(*profile)));
}

std::optional<std::string> created_object_descriptor(const std::optional<std::string>& user_sid) {
  // Only a SID that passed is_sid_text goes into descriptor text, so it cannot add a clause;
  // without one the caller gets no descriptor.
  if (!user_sid || !is_sid_text(*user_sid)) return std::nullopt;
  return "O:" + *user_sid;
}

std::optional<std::string> created_folder_descriptor(const std::optional<std::string>& user_sid) {
  const std::optional<std::string> owner = created_object_descriptor(user_sid);
  if (!owner) return std::nullopt;
  // Adds a protected DACL (P: nothing inherited from the parent) that grants full file access,
  // inherited by files and subfolders, to the user, SY and BA only.
  return *owner + "D:P(A;OICI;FA;;;" + *user_sid + ")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
}

Status check_opened_object(std::string_view expected, const OpenedObject& opened, OpenedAs as) {
  const std::string shown = plain_windows_path(expected);
  // After normalization the final path must match the expected one; any difference means a link
  // redirected the open.
  if (!same_windows_path(expected, opened.final_path)) {
    return make_error(format("refused while elevated: {} leads through a link to {}", shown,
                             plain_windows_path(opened.final_path)));
  }
  // Entry checks only for redirection; the reparse, folder and link-count tests apply to the other
  // kinds.
  if (as == OpenedAs::Entry) return ok_status();
  if (opened.reparse_point) {
    return make_error(format("refused while elevated: {} is a link (reparse point)", shown));
  }
  if (as == OpenedAs::Folder) {
    if (!opened.directory) return make_error(format("{} is not a folder", shown));
    return ok_status();
  }
  if (opened.directory) return make_error(format("{} is a folder", shown));
  // Hard links are refused only for writing: a link_count of 2 or more refuses, and 1 passes.
  if (as == OpenedAs::Write && opened.link_count > 1) {
    return make_error(
        format("refused while elevated: {} has {} names (hard links)", shown, opened.link_count));
  }
  return ok_status();
}

}  // namespace corvane
