#pragma once

#include <QApplication>
#include <QPalette>

#include <functional>

class ErrorBox;

// The application object: whatever escapes an event handler, or a worker
// thread, is shown in the error box, and the event loop goes on. Its windows, menus, tooltips and
// message boxes keep the designed light look whatever the desktop's colour
// scheme or style is, also when the desktop changes it while the program runs.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    bool notify(QObject *receiver, QEvent *event) override;

    // Where errors are shown; the real box unless a test puts a fake here.
    void SetErrorBox(ErrorBox &box) { errorBox_ = &box; }
    [[nodiscard]] ErrorBox &Errors() { return *errorBox_; }

    // Shows the error that is being handled (call from a catch block).
    void ShowCurrentException();

    // Runs an event handler of the program's windows: what escapes it is
    // shown in the error box and the event loop goes on. Every handler comes
    // this way (ConnectHandler); notify() is the last resort.
    static void RunHandler(const std::function<void()> &handler);

    // Shows the main window again where it was, if it is hidden in the
    // notification area or minimised; otherwise does nothing.
    static void Restore(QWidget &mainWindow);

    // Puts back the designed style and palettes where anything changed them.
    void KeepDesignedLook();

private:
    ErrorBox *errorBox_;
    bool lookCheckPending_ = false;
};

// Connects a signal to an event handler that runs through RunHandler.
template <typename Sender, typename Signal>
QMetaObject::Connection ConnectHandler(const Sender *sender, Signal signal, const QObject *context,
                                       std::function<void()> handler,
                                       Qt::ConnectionType type = Qt::AutoConnection) {
    return QObject::connect(
        sender, signal, context, [handler = std::move(handler)] { TApplication::RunHandler(handler); }, type);
}

// The designed light palette, every role of every colour group set.
[[nodiscard]] QPalette DesignedPalette();
