#include "vcl/Startup.h"

// A Windows program has no console to answer on and takes no command line.
std::optional<int> AnswerInformationOptions(int /*argc*/, char ** /*argv*/,
                                            const TCommandLineTexts & /*texts*/) {
    return std::nullopt;
}

// The desktop is always there.
bool CanStart() {
    return true;
}
