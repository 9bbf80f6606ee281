#pragma once

// The part of the application object that controls, menus and components
// need: the widget set their peers come from, the services the windows
// receive, and the one guarded path every event handler runs through. It
// stands below the forms, so that a control reaches the application without
// knowing the windows.

#include "vcl/Classes.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

class TServices;
class TWidgetSet;

class TCustomApplication : public TObject {
public:
    // Owns the widget set and the real services it makes.
    explicit TCustomApplication(std::unique_ptr<TWidgetSet> widgets);
    ~TCustomApplication() override;

    [[nodiscard]] TWidgetSet &Widgets() const { return *widgets_; }

    // The services windows receive and handlers' errors are shown in: the
    // back end's, or the set a test has lent.
    [[nodiscard]] TServices &Services() const { return lent_ != nullptr ? *lent_ : *services_; }
    // Uses `services` instead of the back end's until it is given back (null);
    // the lender keeps them alive until then. The set lent before.
    TServices *LendServices(TServices *services) { return std::exchange(lent_, services); }

    // Runs `call` on the user-interface thread once it is idle; from any thread.
    void Post(std::function<void()> call);

    // Runs an event handler: what escapes it is reported (ReportError) and
    // the event loop goes on.
    static void RunHandler(const std::function<void()> &handler);
    // Reports the error that is being handled (call from a catch block).
    static void ReportCurrentException();
    // In the error box of the application's services; without an application
    // object (no window can exist then), on standard error.
    static void ReportError(const std::string &message);

private:
    std::unique_ptr<TWidgetSet> widgets_;
    std::unique_ptr<TServices> services_;
    TServices *lent_ = nullptr;
};

// The application object while it exists.
extern TCustomApplication *Application;
