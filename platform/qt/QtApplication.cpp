#include "platform/qt/QtApplication.h"

#include "platform/qt/DesignColors.h"
#include "vcl/CustomApplication.h"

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

QtApplication::QtApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void QtApplication::KeepDesignedLookFromNowOn() {
    keepingLook_ = true;
    KeepDesignedLook();
}

void QtApplication::KeepDesignedLook() {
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

bool QtApplication::notify(QObject *receiver, QEvent *event) {
    // A desktop that changes its scheme or style while the program runs: look
    // again once the toolkit has taken the change in.
    const QEvent::Type type = event->type();
    if (keepingLook_ &&
        (type == QEvent::ApplicationPaletteChange || type == QEvent::ThemeChange ||
         type == QEvent::StyleChange) &&
        !lookCheckPending_) {
        lookCheckPending_ = true;
        QMetaObject::invokeMethod(this, &QtApplication::KeepDesignedLook, Qt::QueuedConnection);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TCustomApplication::ReportCurrentException();
        return false;
    }
}
