// A screen reader's walk of Corvane's window, from a process of its own, through UI
// Automation's client side (uiautomationcore.dll's node functions, looked up at run time):
//   uia_walker.exe walk <seconds>       walks every element in reading order, again and
//                                       again until <seconds> have passed, and writes
//                                       "walked <n>" after each walk
//   uia_walker.exe stop <n>             walks <n> elements, writes "stopped", and then
//                                       keeps them and asks for nothing more until ended
//   uia_walker.exe page <digit> <name>  checks that the window answers a sent message,
//                                       presses Ctrl+<digit> and waits until the window's
//                                       tree holds a page named <name>, then writes
//                                       "page <name>"
//   uia_walker.exe size <width> <height>  gives the window that outer size
// The window is the first visible one of class "CorvaneWindow:..." (waited for 30 s).
// Exit status: 0 done, 1 bad arguments, 2 no window or no UI Automation, 3 a walk made no
// progress for 20 s ("stalled after <n>"), 4 the page did not come, 5 the window did not
// answer a sent message within 5 s.

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

using Node = void*;

// The client side's navigation condition and cache request (UIAutomationCoreApi.h).
struct Condition {
  int type;  // 0: true
};
struct CacheRequest {
  Condition* view;
  int scope;  // 1: the element only
  int* properties;
  int property_count;
  int* patterns;
  int pattern_count;
  int mode;  // 1: full
};

constexpr int kNextSibling = 1;
constexpr int kFirstChild = 3;
constexpr int kNameProperty = 30005;

struct ClientApi {
  HRESULT(WINAPI* from_handle)(HWND, Node*) = nullptr;
  HRESULT(WINAPI* navigate)(Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
  HRESULT(WINAPI* get_property)(Node, int, VARIANT*) = nullptr;
  HRESULT(WINAPI* from_variant)(VARIANT*, Node*) = nullptr;
  BOOL(WINAPI* release)(Node) = nullptr;

  bool load() {
    HMODULE uia = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!uia) return false;
    from_handle = reinterpret_cast<decltype(from_handle)>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaNodeFromHandle")));
    navigate = reinterpret_cast<decltype(navigate)>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaNavigate")));
    get_property = reinterpret_cast<decltype(get_property)>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaGetPropertyValue")));
    from_variant = reinterpret_cast<decltype(from_variant)>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaHUiaNodeFromVariant")));
    release = reinterpret_cast<decltype(release)>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaNodeRelease")));
    return from_handle && navigate && get_property && from_variant && release;
  }
};

ClientApi api;
std::atomic<long> walked{0};
std::atomic<ULONGLONG> last_step{0};

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

HWND find_window() {
  for (int i = 0; i < 300; ++i) {
    HWND found = nullptr;
    EnumWindows(
        [](HWND w, LPARAM out) -> BOOL {
          wchar_t name[256];
          if (GetClassNameW(w, name, 256) && std::wcsncmp(name, L"CorvaneWindow:", 14) == 0 &&
              IsWindowVisible(w)) {
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found) return found;
    Sleep(100);
  }
  return nullptr;
}

// The element `direction` of `node`, or none.
Node step(Node node, int direction) {
  Condition any{0};
  CacheRequest request{&any, 1, nullptr, 0, nullptr, 0, 1};
  SAFEARRAY* found = nullptr;
  BSTR structure = nullptr;
  const HRESULT hr = api.navigate(node, direction, &any, &request, &found, &structure);
  SysFreeString(structure);
  if (FAILED(hr) || !found) return nullptr;
  LONG at[2] = {0, 0};
  VARIANT v;
  VariantInit(&v);
  Node out = nullptr;
  if (SUCCEEDED(SafeArrayGetElement(found, at, &v))) api.from_variant(&v, &out);
  SafeArrayDestroy(found);
  return out;
}

std::string name_of(Node node) {
  VARIANT v;
  VariantInit(&v);
  std::string out;
  if (SUCCEEDED(api.get_property(node, kNameProperty, &v)) && v.vt == VT_BSTR && v.bstrVal) {
    for (UINT i = 0; i < SysStringLen(v.bstrVal); ++i)
      out += v.bstrVal[i] < 128 ? static_cast<char>(v.bstrVal[i]) : '?';
  }
  VariantClear(&v);
  return out;
}

// Every element below `node`, depth first, reading each one's name as a reader does;
// with a `limit`, only that many, and the ones reached are kept (not released).
void walk(Node node, long limit = -1) {
  ++walked;
  last_step = GetTickCount64();
  name_of(node);
  Node child = step(node, kFirstChild);
  while (child && walked != limit) {
    walk(child, limit);
    if (walked == limit) return;
    Node next = step(child, kNextSibling);
    api.release(child);
    child = next;
  }
}

// Ends the process when a walk has not reached a new element for 20 s: the window (or UI
// Automation in it) stopped answering.
DWORD WINAPI watch(void*) {
  for (;;) {
    Sleep(500);
    if (GetTickCount64() - last_step > 20000) {
      say("stalled after " + std::to_string(walked.load()));
      ExitProcess(3);
    }
  }
}

int walk_for(HWND window, unsigned long seconds) {
  last_step = GetTickCount64();
  CloseHandle(CreateThread(nullptr, 0, watch, nullptr, 0, nullptr));
  const ULONGLONG until = GetTickCount64() + seconds * 1000ull;
  do {
    walked = 0;
    Node root = nullptr;
    if (FAILED(api.from_handle(window, &root)) || !root) {
      say("no root element");
      return 2;
    }
    walk(root);
    api.release(root);
    say("walked " + std::to_string(walked.load()));
  } while (GetTickCount64() < until);
  return 0;
}

int stop_after(HWND window, long limit) {
  Node root = nullptr;
  if (FAILED(api.from_handle(window, &root)) || !root) {
    say("no root element");
    return 2;
  }
  walk(root, limit);
  say("stopped");
  Sleep(INFINITE);
  return 0;
}

bool has_page(HWND window, const std::string& page) {
  Node root = nullptr;
  if (FAILED(api.from_handle(window, &root)) || !root) return false;
  bool found = false;
  for (Node child = step(root, kFirstChild); child;) {
    found = found || name_of(child) == page;
    Node next = step(child, kNextSibling);
    api.release(child);
    child = next;
  }
  api.release(root);
  return found;
}

void press_ctrl(HWND window, WPARAM key) {
  PostMessageW(window, WM_KEYDOWN, VK_CONTROL, 1);
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
  PostMessageW(window, WM_KEYUP, VK_CONTROL, 0xC0000001);
}

int show_page(HWND window, wchar_t digit, const std::string& page) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) {
    say("no answer to a sent message");
    return 5;
  }
  press_ctrl(window, digit);
  for (int i = 0; i < 100; ++i) {
    if (has_page(window, page)) {
      say("page " + page);
      return 0;
    }
    Sleep(200);
  }
  say("no page " + page);
  return 4;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 1;
  const std::wstring mode = argv[1];
  HWND window = find_window();
  if (!window) {
    say("no window");
    return 2;
  }
  if (mode == L"size" && argc == 4) {
    SetWindowPos(window, nullptr, 0, 0, _wtoi(argv[2]), _wtoi(argv[3]),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    return 0;
  }
  if (!api.load()) {
    say("no UI Automation client functions");
    return 2;
  }
  if (mode == L"walk" && argc == 3) return walk_for(window, std::wcstoul(argv[2], nullptr, 10));
  if (mode == L"stop" && argc == 3) return stop_after(window, std::wcstol(argv[2], nullptr, 10));
  if (mode == L"page" && argc == 4 && argv[2][0] >= L'1' && argv[2][0] <= L'5') {
    std::string page;
    for (const wchar_t* c = argv[3]; *c; ++c) page += static_cast<char>(*c);
    return show_page(window, argv[2][0], page);
  }
  return 1;
}
