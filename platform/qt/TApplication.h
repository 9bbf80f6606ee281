#pragma once

#include <QApplication>

class ErrorBox;

// The application object: whatever escapes an event handler is shown in the
// error box, and the event loop goes on.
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

private:
    ErrorBox *errorBox_;
};
