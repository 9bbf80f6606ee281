#pragma once

#include <string>
#include <string_view>

// The text of the error box: the message, with "." appended when it is not
// empty and its last character sorts after "." (so ".", "!" and ")" endings
// stay as they are, while letters and digits get a full stop).
[[nodiscard]] inline std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}
