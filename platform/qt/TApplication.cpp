#include "TApplication.h"

#include "AppTexts.h"
#include "DesignColors.h"
#include "ErrorBox.h"
#include "TThread.h"

#include <QEvent>
#include <QStyle>
#include <QToolTip>

#include <exception>

namespace {

constexpr const char *kDesignedStyle = "Fusion";

// Widget classes that a platform theme may give palettes of their own.
constexpr const char *kThemedWidgetClasses[] = {
    "QAbstractButton", "QAbstractItemView", "QCheckBox", "QGroupBox",    "QHeaderView",
    "QLabel",          "QLineEdit",         "QMenu",     "QMenuBar",     "QMessageBoxLabel",
    "QRadioButton",    "QTabBar",           "QTextEdit", "QTextControl", "QToolButton"};

} // namespace

QPalette DesignedPalette() {
    QPalette palette;
    for (const DesignedRole &row : kDesignedScheme) {
        const QColor enabled = QColor::fromRgba(row.enabled);
        palette.setColor(QPalette::Active, row.role, enabled);
        palette.setColor(QPalette::Inactive, row.role, enabled);
        palette.setColor(QPalette::Disabled, row.role, QColor::fromRgba(row.disabled));
    }
    return palette;
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv), errorBox_(&MessageErrorBox()) {
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    KeepDesignedLook();
    // Called on the worker's thread: the box opens on this one.
    SetThreadErrorHandler([this](const std::string &message) {
        QMetaObject::invokeMethod(
            this, [this, message] { Errors().Show(message); }, Qt::QueuedConnection);
    });
}

TApplication::~TApplication() {
    SetThreadErrorHandler({});
}

void TApplication::KeepDesignedLook() {
    lookCheckPending_ = false;
    // A style of the desktop's would draw with colours of its own.
    if (style()->name().compare(QLatin1String(kDesignedStyle), Qt::CaseInsensitive) != 0) {
        setStyle(QString::fromLatin1(kDesignedStyle));
    }
    const QPalette designed = DesignedPalette();
    // The application's palette first: setting it drops the class palettes.
    if (palette() != designed) {
        setPalette(designed);
    }
    for (const char *widgetClass : kThemedWidgetClasses) {
        if (palette(widgetClass) != designed) {
            setPalette(designed, widgetClass);
        }
    }
    if (QToolTip::palette() != designed) {
        QToolTip::setPalette(designed);
    }
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    // A desktop that changes its scheme or style while the program runs: look
    // again once the toolkit has taken the change in.
    const QEvent::Type type = event->type();
    if ((type == QEvent::ApplicationPaletteChange || type == QEvent::ThemeChange ||
         type == QEvent::StyleChange) &&
        !lookCheckPending_) {
        lookCheckPending_ = true;
        QMetaObject::invokeMethod(this, &TApplication::KeepDesignedLook, Qt::QueuedConnection);
    }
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

void TApplication::RunHandler(const std::function<void()> &handler) {
    auto *application = qobject_cast<TApplication *>(QCoreApplication::instance());
    if (application == nullptr) {
        handler();
        return;
    }
    try {
        handler();
    } catch (...) {
        application->ShowCurrentException();
    }
}

void TApplication::Restore(QWidget &mainWindow) {
    if (mainWindow.isHidden() || mainWindow.isMinimized()) {
        mainWindow.showNormal();
    }
}
