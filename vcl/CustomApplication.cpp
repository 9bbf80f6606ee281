/*
 * Ties the widget set, its services and error reporting to the global application object. What a
 * handler throws is sorted by ReportCurrentException and shown by ReportError, while a worker's
 * error is first posted to the user-interface thread.
 */
#include "vcl/CustomApplication.h"

#include "platform/core/TThread.h"
#include "vcl/Services.h"
#include "vcl/WidgetSet.h"

#include <cstdio>
#include <exception>
#include <utility>

TCustomApplication *Application = nullptr;

// widgets_ is declared before services_, so it is ready for CreateServices and outlives what that
// made.
TCustomApplication::TCustomApplication(std::unique_ptr<TWidgetSet> widgets)
    : widgets_(std::move(widgets)), services_(widgets_->CreateServices()) {
    Application = this;
    // Called on the worker's thread: the box opens on this one.
    SetThreadErrorHandler([this](const std::string &message) { Post([message] { ReportError(message); }); });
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
    try {
        handler();
    } catch (...) {
        ReportCurrentException();
    }
}

void TCustomApplication::ReportCurrentException() {
    try {
        // Rethrows the exception being handled to sort it by type; with none in flight, this ends
        // the program.
        throw;
    } catch (const std::exception &error) {
        ReportError(error.what());
    } catch (...) {
        ReportError("Unknown error");
    }
}

void TCustomApplication::ReportError(const std::string &message) {
    if (Application != nullptr) {
        Application->Services().Errors().Show(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}
