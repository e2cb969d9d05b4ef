/*
 * A fixed table of path texts, each with whether the ryzenadj.exe path check must accept it and a
 * short reason. The accepted rows and a few texts differ per system through the #ifdef blocks. The
 * rows built from `sep` and `folder` take the host's shape. Rows written as literal backslash or
 * drive texts are the same on both systems and must be refused on both.
 */
#pragma once
// The path texts that may and may not name ryzenadj.exe, in the shape of the system the
// test program runs on: Windows paths under Wine, POSIX paths natively. The native and
// the Windows test programs both run this one table, so that the Windows rules (a drive
// letter, both separators) are checked where they apply.

#include <string>
#include <vector>

namespace corvane::test {

// One row: the text to check, the expected verdict, and a short label that tells the row apart
// when a check disagrees.
struct RyzenAdjPathCase {
  std::string path;
  bool accepted;
  const char* why;
};

// Builds a new vector on each call, so a test may change or sort its copy freely.
inline std::vector<RyzenAdjPathCase> ryzenadj_path_cases() {
  using namespace std::string_literals;
#ifdef _WIN32
  // `slashed` mixes in forward slashes here, and `root_relative` starts at the root but has no
  // drive letter, so it is not absolute.
  const std::string sep = "\\";
  const std::string folder = "C:\\Tools\\ryzenadj";
  const std::string slashed = "C:/Tools/ryzenadj/ryzenadj.exe";
  const std::string root_relative = "/Tools/ryzenadj.exe";
#else
  // `slashed` holds a doubled separator here, and `root_relative` lacks the leading slash that
  // makes a POSIX path absolute.
  const std::string sep = "/";
  const std::string folder = "/opt/tools";
  const std::string slashed = "/opt//tools/ryzenadj.exe";
  const std::string root_relative = "opt/tools/ryzenadj.exe";
#endif
  // For example "/opt/tools/ryzenadj.exe" natively, or "C:\Tools\ryzenadj\ryzenadj.exe" on
  // Windows; most refused rows append to this text or insert into `folder`.
  const std::string good = folder + sep + "ryzenadj.exe";
  // The "\0"s literals are std::string, so the embedded NUL and the bytes after it stay in the
  // text. A plain literal would end at the NUL. The two "evil.exe" rows differ only in the
  // separator after the NUL, so each separator gets tried.
  return {
#ifdef _WIN32
      {good, true, "a plain absolute path"},
      {"c:\\tools\\RyzenAdj.EXE", true, "the name in another case"},
      {"C:\\Program Files\\RyzenAdj\\ryzenadj.exe", true, "a blank inside a folder's name"},
#else
      {good, true, "a plain absolute path"},
      {folder + "/RyzenAdj.EXE", true, "the name in another case"},
      {"/opt/my tools/ryzenadj.exe", true, "a blank inside a folder's name"},
#endif
      {slashed, true, "the other separator, or two of them"},
      {root_relative, false, "not absolute"},
      {good + "\0"s, false, "a trailing NUL"},
      {folder + sep + "evil.exe\0\\ryzenadj.exe"s, false, "a NUL hiding another program"},
      {folder + "/evil.exe\0/ryzenadj.exe"s, false, "a NUL hiding another program"},
      {folder + "\tx" + sep + "ryzenadj.exe", false, "a tab"},
      {folder + "\n" + sep + "ryzenadj.exe", false, "a line break"},
      {folder + "\x1b" + sep + "ryzenadj.exe", false, "an escape"},
      {folder + "\xc2\x85" + sep + "ryzenadj.exe", false, "a C1 control"},
      {"\\\\server\\share\\ryzenadj.exe", false, "a UNC path"},
      {"//server/share/ryzenadj.exe", false, "a UNC path with slashes"},
      {"\\\\?\\C:\\Tools\\ryzenadj.exe", false, "a \\\\?\\ device path"},
      {"\\\\.\\C:\\Tools\\ryzenadj.exe", false, "a \\\\.\\ device path"},
      {"\\??\\C:\\Tools\\ryzenadj.exe", false, "an object manager path"},
      {"\\Tools\\ryzenadj.exe", false, "relative to the current drive"},
      {"C:ryzenadj.exe", false, "relative to the drive's current folder"},
      {"ryzenadj.exe", false, "relative"},
      {"tools/ryzenadj.exe", false, "relative"},
      {folder + sep + ".." + sep + "ryzenadj.exe", false, "a .. step"},
      {folder + sep + "." + sep + "ryzenadj.exe", false, "a . step"},
      {good + ":stream", false, "a stream"},
      {folder + sep + "calc.exe", false, "another name"},
      {good + ".", false, "a trailing dot"},
      {good + " ", false, "a trailing blank"},
      {good + ". .", false, "trailing dots and blanks"},
      {"C:\\Program Files \\RyzenAdj\\ryzenadj.exe", false, "a folder ending in a blank"},
      {"C:/Program Files /RyzenAdj/ryzenadj.exe", false, "a folder ending in a blank, slashes"},
      {folder + " " + sep + "ryzenadj.exe", false, "a folder ending in a blank"},
      {folder + "." + sep + "ryzenadj.exe", false, "a folder ending in a dot"},
      {folder + "..." + sep + "ryzenadj.exe", false, "a folder ending in dots"},
      {folder + " ." + sep + "ryzenadj.exe", false, "a folder ending in a blank and a dot"},
      {folder + sep, false, "no file name"},
      {"", false, "empty"},
  };
}

}  // namespace corvane::test
