#pragma once

// What the program asks of the back end it is linked with before there is
// an application object: whether windows can be shown here, and the answers
// to --help and --version, in the program's own texts.

#include <optional>

// The program's texts for its command line.
struct TCommandLineTexts {
    const char *Name = "";          // the program, as the usage line names it
    const char *Version = "";       // printed after the name by --version
    const char *Description = "";   // the first lines of --help
    const char *HelpOption = "";    // what --help (-h) is said to do
    const char *VersionOption = ""; // what --version (-v) is said to do
};

// Answers --help and --version on standard output, before any window or
// display is needed: the exit status when it has answered, nothing when the
// program is to start as usual. The back end's own options beside them
// (a toolkit's -platform or -display, with their values) are no error: they
// stay for the back end. A back end without a command line answers nothing.
[[nodiscard]] std::optional<int> AnswerInformationOptions(int argc, char **argv,
                                                          const TCommandLineTexts &texts);

// Whether the back end can show windows here (a display it can reach).
[[nodiscard]] bool CanStart();
