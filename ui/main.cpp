#include "Forms.h"
#include "Program.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "brevora-lite: no display to show its window on (DISPLAY is not set); "
                             "without one, run it as: xvfb-run brevora-lite\n");
        return kNoDisplayStatus;
    }
    auto app = CreateApplication(argc, argv);
    EndProgramNow(RunProgram(*app));
}
