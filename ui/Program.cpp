#include "Program.h"

#include "Fonts.h"
#include "IconSizes.h"
#include "Pictures.h"
#include "TApplication.h"

#include <cstdlib>

bool DisplayAvailable() {
#if defined(Q_OS_LINUX) || defined(Q_OS_UNIX)
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

int RunProgram(TApplication &app, MainWindowServices services) {
    InstallFontSubstitutes();
    RegisterPictures();
    QApplication::setWindowIcon(IconAtEverySize(kAppIconPictures));
    try {
        new TForm1(std::move(services)); // sets Form1
    } catch (...) {
        Form1 = nullptr; // the window was never completed
        app.ShowCurrentException();
        return kStartupFailureStatus;
    }
    Form1->show();
    return QApplication::exec();
}
