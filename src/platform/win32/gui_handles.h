#pragma once
// Owners for the GUI handles of the window and the tray: each is released exactly once.

#include <windows.h>

#include "platform/win32/unique_handle.h"

namespace corvane::win32 {

struct IconTraits {
  using Handle = HICON;
  static bool valid(HICON h) { return h != nullptr; }
  static void close(HICON h) { DestroyIcon(h); }
};

struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static bool valid(HGDIOBJ h) { return h != nullptr; }
  static void close(HGDIOBJ h) { DeleteObject(h); }
};

struct MenuTraits {
  using Handle = HMENU;
  static bool valid(HMENU h) { return h != nullptr; }
  // Destroys the submenus attached to it too.
  static void close(HMENU h) { DestroyMenu(h); }
};

struct WindowTraits {
  using Handle = HWND;
  static bool valid(HWND h) { return h != nullptr; }
  static void close(HWND h) {
    if (IsWindow(h)) DestroyWindow(h);
  }
};

using UniqueIcon = UniqueResource<IconTraits>;
using UniqueGdiObject = UniqueResource<GdiObjectTraits>;
using UniqueMenu = UniqueResource<MenuTraits>;
using UniqueWindow = UniqueResource<WindowTraits>;

}  // namespace corvane::win32
