/*
 * Bundles the desktop's services into one TServices object. The error box, shell, sound and log
 * are made together with it and lent out by reference, so no such reference may outlive it.
 */
#include "platform/qt/DesktopServices.h"

#include "vcl/Components.h"
#include "vcl/Services.h"

namespace {

class DesktopServices final : public TServices {
public:
    ErrorBox &Errors() override { return *errors_; }
    ShellOpener &Shell() override { return *shell_; }
    ExclamationSound &Sound() override { return *sound_; }
    DiagnosticLog &Log() override { return *log_; }
    // Unlike the others, made anew at each call and owned by the caller.
    std::unique_ptr<NotificationArea> CreateNotificationArea() override {
        return CreateSystemNotificationArea();
    }

private:
    std::unique_ptr<ErrorBox> errors_ = CreateMessageErrorBox();
    std::unique_ptr<ShellOpener> shell_ = CreateDesktopShell();
    std::unique_ptr<ExclamationSound> sound_ = CreateDesktopExclamationSound();
    std::unique_ptr<DiagnosticLog> log_ = CreateProgramLog();
};

} // namespace

std::unique_ptr<TServices> CreateDesktopServices() {
    return std::make_unique<DesktopServices>();
}
