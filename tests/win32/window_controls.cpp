// Prints the shown controls of the shown top-level windows whose caption
// begins with a text, on the desktop it runs in, topmost window first, one a line:
//   class<TAB>left top width height<TAB>checked|-<TAB>text
// in screen pixels, the text as the control answers WM_GETTEXT (with its
// "&" marks). Lets a test find a button to click and read a page without
// reading the screen. Fails when no such window is shown.
//   window_controls.exe CAPTION_START
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string TextOf(HWND window) {
    // GetWindowText would give another process's control no text.
    const auto length = static_cast<std::size_t>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    const auto copied = static_cast<std::size_t>(
        SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied < length ? copied : length);
    for (char &c : text) {
        if (c == '\r' || c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    return text;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    char className[256];
    RECT box;
    if (IsWindowVisible(control) == FALSE || GetClassNameA(control, className, sizeof className) == 0 ||
        GetWindowRect(control, &box) == FALSE) {
        return TRUE;
    }
    const bool checked =
        lstrcmpiA(className, "Button") == 0 && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("%s\t%ld %ld %ld %ld\t%s\t%s\n", className, box.left, box.top, box.right - box.left,
                box.bottom - box.top, checked ? "checked" : "-", TextOf(control).c_str());
    return TRUE;
}

struct Search {
    const char *caption;
    int found;
};

BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto &search = *reinterpret_cast<Search *>(context);
    char caption[512];
    if (IsWindowVisible(window) == FALSE || GetWindowTextA(window, caption, sizeof caption) == 0 ||
        std::strncmp(caption, search.caption, std::strlen(search.caption)) != 0) {
        return TRUE;
    }
    ++search.found;
    EnumChildWindows(window, &PrintControl, 0);
    return TRUE;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: window_controls CAPTION\n", stderr);
        return 2;
    }
    Search search{argv[1], 0};
    EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    std::fflush(stdout);
    return search.found > 0 ? 0 : 1;
}
