#include "platform/qt/DesktopServices.h"
#include "vcl/Services.h"

#include "platform/core/ErrorText.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class ModalErrorBox final : public ErrorBox {
public:
    void Show(const std::string &message) override {
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                        QString::fromStdString(ErrorBoxText(message)), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        // Shown while the window is in the tray it is the last window on
        // screen: closing it must not end the program.
        box.setAttribute(Qt::WA_QuitOnClose, false);
        box.exec();
    }
};

} // namespace

std::unique_ptr<ErrorBox> CreateMessageErrorBox() {
    return std::make_unique<ModalErrorBox>();
}
