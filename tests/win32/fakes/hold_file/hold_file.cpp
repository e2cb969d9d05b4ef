// Holds a file open without sharing, as a virus or backup scan may: every other open of it
// fails with a sharing violation until this program lets go.
//   hold_file.exe <file> <release file> <seconds>
// Opens <file>, which must exist, with share mode 0, writes "held" and a line break to
// standard output, then waits until <release file> exists (or, should the run that was
// to create it have failed, until <seconds> have passed) and closes it.
// Exit status: 0 after holding, 2 when the file could not be opened, 1 on bad arguments.

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

bool exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

void say(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written,
            nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 || !std::iswdigit(argv[3][0])) return 1;
  const unsigned long seconds = std::wcstoul(argv[3], nullptr, 10);
  HANDLE file =
      CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    say("could not open\n");
    return 2;
  }
  say("held\n");
  const ULONGLONG until = GetTickCount64() + seconds * 1000ull;
  while (!exists(argv[2]) && GetTickCount64() < until) Sleep(20);
  CloseHandle(file);
  return 0;
}
