#include "ui/InformationOptions.h"
#include "ui/Program.h"
#include "vcl/Forms.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (const auto answered = AnswerInformationOptions(argc, argv)) {
        return *answered;
    }
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "brevora-lite: no display to show its window on (DISPLAY is not set); "
                             "without one, run it as: xvfb-run brevora-lite\n");
        return kNoDisplayStatus;
    }
    auto app = CreateApplication(argc, argv);
    EndProgramNow(RunProgram(*app));
}
