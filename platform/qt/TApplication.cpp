#include "TApplication.h"

#include "AppTexts.h"
#include "ErrorBox.h"

#include <exception>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv), errorBox_(&MessageErrorBox()) {
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

void TApplication::ShowCurrentException() {
    try {
        throw;
    } catch (const std::exception &error) {
        errorBox_->Show(error.what());
    } catch (...) {
        errorBox_->Show("Unknown error");
    }
}
