#pragma once

#include <string>

class QWidget;

// Hands an address (mailto:, https:) to the desktop's default handler. The
// result is not examined: any message comes from the desktop itself.
class ShellOpener {
public:
    ShellOpener() = default;
    ShellOpener(const ShellOpener &) = delete;
    ShellOpener &operator=(const ShellOpener &) = delete;
    virtual ~ShellOpener() = default;

    virtual void Open(const std::string &address, QWidget *parent) = 0;
};

// xdg-open on Linux (started with the address as its single argument, never
// through a shell), ShellExecute on Windows.
[[nodiscard]] ShellOpener &DesktopShell();
