#pragma once

#include <optional>

// Answers --help and --version on standard output before any window or
// display is needed. The exit status when it has answered; nothing when the
// program is to start as usual (every other argument is left to the toolkit).
[[nodiscard]] std::optional<int> AnswerInformationOptions(int argc, char **argv);
