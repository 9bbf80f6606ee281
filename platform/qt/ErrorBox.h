#pragma once

#include <string>

class QWidget;

// The standard error box: the message with the full-stop rule, the
// application title as caption, the error icon and a single OK button.
class ErrorBox {
public:
    ErrorBox() = default;
    ErrorBox(const ErrorBox &) = delete;
    ErrorBox &operator=(const ErrorBox &) = delete;
    virtual ~ErrorBox() = default;

    virtual void Show(const std::string &message) = 0;
};

// The real box, modal over the application's windows.
[[nodiscard]] ErrorBox &MessageErrorBox();
