#include "vcl/CustomApplication.h"

#include "platform/core/TThread.h"
#include "vcl/Services.h"
#include "vcl/WidgetSet.h"

#include <exception>
#include <string>
#include <utility>

TCustomApplication *Application = nullptr;

TCustomApplication::TCustomApplication(std::unique_ptr<TWidgetSet> widgets)
    : widgets_(std::move(widgets)), errorBox_(&widgets_->StandardErrorBox()) {
    Application = this;
    // Called on the worker's thread: the box opens on this one.
    SetThreadErrorHandler(
        [this](const std::string &message) { Post([this, message] { Errors().Show(message); }); });
}

TCustomApplication::~TCustomApplication() {
    SetThreadErrorHandler({});
    if (Application == this) {
        Application = nullptr;
    }
}

void TCustomApplication::Post(std::function<void()> call) {
    widgets_->Post(std::move(call));
}

void TCustomApplication::RunHandler(const std::function<void()> &handler) {
    if (Application == nullptr) {
        handler();
        return;
    }
    try {
        handler();
    } catch (...) {
        Application->ShowCurrentException();
    }
}

void TCustomApplication::ShowCurrentException() {
    try {
        throw;
    } catch (const std::exception &error) {
        errorBox_->Show(error.what());
    } catch (...) {
        errorBox_->Show("Unknown error");
    }
}
