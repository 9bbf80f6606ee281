// Prints the text of each shown top-level window of a class on the desktop it
// runs in, one a line, as the window itself answers WM_GETTEXT: for the
// desktop's own windows (the taskbar's tooltips) the text they show, which
// nothing outside Win32 carries. Fails when there is none.
//   window_texts.exe CLASS
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    const char *className;
    std::vector<std::string> texts;
};

BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto &search = *reinterpret_cast<Search *>(context);
    char className[256];
    if (IsWindowVisible(window) == FALSE || GetClassNameA(window, className, sizeof className) == 0 ||
        lstrcmpiA(className, search.className) != 0) {
        return TRUE;
    }
    // GetWindowText would give another process's window its caption, not its answer.
    const auto length = static_cast<std::size_t>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    const auto copied = static_cast<std::size_t>(
        SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied < length ? copied : length);
    search.texts.push_back(text);
    return TRUE;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: window_texts CLASS\n", stderr);
        return 2;
    }
    Search search{argv[1], {}};
    EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    for (const std::string &text : search.texts) {
        std::printf("%s\n", text.c_str());
    }
    return search.texts.empty() ? 1 : 0;
}
