#pragma once

#include <QApplication>
#include <QPalette>

class ErrorBox;

// The application object: whatever escapes an event handler is shown in the
// error box, and the event loop goes on. Its windows, menus, tooltips and
// message boxes keep the designed light look whatever the desktop's colour
// scheme or style is, also when the desktop changes it while the program runs.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Where errors are shown; the real box unless a test puts a fake here.
    void SetErrorBox(ErrorBox &box) { errorBox_ = &box; }
    [[nodiscard]] ErrorBox &Errors() { return *errorBox_; }

    // Shows the error that is being handled (call from a catch block).
    void ShowCurrentException();

    // Puts back the designed style and palettes where anything changed them.
    void KeepDesignedLook();

private:
    ErrorBox *errorBox_;
    bool lookCheckPending_ = false;
};

// The designed light palette, every role of every colour group set.
[[nodiscard]] QPalette DesignedPalette();
