#include "ui/InformationOptions.h"

// The Windows program has no console to answer on and takes no command line.
std::optional<int> AnswerInformationOptions(int /*argc*/, char ** /*argv*/) {
    return std::nullopt;
}
