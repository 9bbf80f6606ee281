#include "Shell.h"

#include <QProcess>
#include <QString>
#include <QWidget>

#ifdef Q_OS_WIN
#define WIN32_LEAN_AND_MEAN
#include <shellapi.h>
#include <windows.h>
#endif

namespace {

class XdgShell final : public ShellOpener {
public:
    void Open(const std::string &address, [[maybe_unused]] QWidget *parent) override {
#ifdef Q_OS_WIN
        constexpr int kShowDefault = 10; // SW_SHOWDEFAULT
        ::ShellExecuteA(parent ? reinterpret_cast<HWND>(parent->winId()) : nullptr, "open", address.c_str(),
                        nullptr, nullptr, kShowDefault);
#else
        QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(address)});
#endif
    }
};

} // namespace

ShellOpener &DesktopShell() {
    static XdgShell shell;
    return shell;
}
