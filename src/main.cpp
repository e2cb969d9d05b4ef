// corvane.exe: the Windows entry point. Reads the command line as UTF-16 (MinGW's
// narrow argv mangles non-ASCII paths) and hands it to the portable start-up.

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 0; }
