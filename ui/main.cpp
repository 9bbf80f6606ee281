/*
 * Starts the program in stages, each able to end it with its own exit status: first the
 * information options, then the check for a display, then the run itself.
 */
#include "ui/Program.h"
#include "ui/ProgramTexts.h"
#include "vcl/Forms.h"
#include "vcl/Startup.h"

#include <cstdio>

int main(int argc, char **argv) {
    const TCommandLineTexts texts{.Name = kProgramName,
                                  .Version = BREVORA_VERSION,
                                  .Description = kProgramDescription,
                                  .HelpOption = kHelpOptionText,
                                  .VersionOption = kVersionOptionText};
    // Comes before the display check, so these options are answered without a display too.
    if (const auto answered = AnswerInformationOptions(argc, argv, texts)) {
        return *answered;
    }
    if (!CanStart()) {
        std::fprintf(stderr, "brevora-lite: no display to show its window on (DISPLAY is not set); "
                             "without one, run it as: xvfb-run brevora-lite\n");
        return kNoDisplayStatus;
    }
    auto app = CreateApplication(argc, argv);
    // The application object is still alive here, since its scope has not ended.
    EndProgramNow(RunProgram(*app));
}
