#pragma once

// The Win32 objects behind the class library's objects, for tests that drive
// the real windows with messages.

#include "platform/win32/Win32Api.h"

class TControl;
class TForm;
class TMenu;
class TMenuItem;

[[nodiscard]] HWND Win32Window(const TForm &form);
[[nodiscard]] HWND Win32Handle(const TControl &control);
// A main menu bar or a pop-up menu.
[[nodiscard]] HMENU Win32Menu(const TMenu &menu);
// The identifier a menu item's WM_COMMAND carries to its form's window.
[[nodiscard]] UINT Win32Command(const TMenuItem &item);
