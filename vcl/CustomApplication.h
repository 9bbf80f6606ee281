#pragma once

// The part of the application object that controls, menus and components
// need: the widget set their peers come from and the one guarded path every
// event handler runs through. It stands below the forms, so that a control
// reaches the application without knowing the windows.

#include "vcl/Classes.h"

#include <functional>
#include <memory>

class ErrorBox;
class TWidgetSet;

class TCustomApplication : public TObject {
public:
    explicit TCustomApplication(std::unique_ptr<TWidgetSet> widgets);
    ~TCustomApplication() override;

    [[nodiscard]] TWidgetSet &Widgets() const { return *widgets_; }

    // Runs `call` on the user-interface thread once it is idle; from any thread.
    void Post(std::function<void()> call);

    // Runs an event handler: what escapes it is shown in the error box and
    // the event loop goes on.
    static void RunHandler(const std::function<void()> &handler);
    // Shows the error that is being handled (call from a catch block).
    void ShowCurrentException();

    // Where errors are shown; the back end's box unless a test puts a fake here.
    void SetErrorBox(ErrorBox &box) { errorBox_ = &box; }
    [[nodiscard]] ErrorBox &Errors() const { return *errorBox_; }

private:
    std::unique_ptr<TWidgetSet> widgets_;
    ErrorBox *errorBox_;
};

// The application object while it exists.
extern TCustomApplication *Application;
