#pragma once

#include <QApplication>
#include <QPalette>

// The Qt application object of the program: whatever escapes a handler of
// the toolkit's own is shown in the program's error box as the last resort,
// and, once the program asks, its windows, menus, tooltips and message boxes
// keep the designed light look whatever the desktop's colour scheme or style
// is, also when the desktop changes it while the program runs.
class QtApplication : public QApplication {
    Q_OBJECT
public:
    QtApplication(int &argc, char **argv);
    QtApplication(const QtApplication &) = delete;
    QtApplication &operator=(const QtApplication &) = delete;

    bool notify(QObject *receiver, QEvent *event) override;

    // Puts back the designed style and palettes now and whenever anything
    // changes them.
    void KeepDesignedLookFromNowOn();
    // Puts back the designed style and palettes where anything changed them.
    void KeepDesignedLook();

private:
    bool keepingLook_ = false;
    bool lookCheckPending_ = false;
};

// The designed light palette, every role of every colour group set.
[[nodiscard]] QPalette DesignedPalette();
