/*
 * Opens an address by starting xdg-open as a detached process, so the caller goes on without
 * waiting for it to end.
 */
#include "platform/qt/DesktopServices.h"
#include "vcl/Services.h"

#include <QProcess>
#include <QString>

namespace {

class XdgShell final : public ShellOpener {
public:
    void Open(const std::string &address, const TForm * /*parent*/) override {
        QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(address)});
    }
};

} // namespace

std::unique_ptr<ShellOpener> CreateDesktopShell() {
    return std::make_unique<XdgShell>();
}
