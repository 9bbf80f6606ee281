#include "Program.h"
#include "TApplication.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "brevora-lite: no display to show its window on (DISPLAY is not set); "
                             "without one, run it as: xvfb-run brevora-lite\n");
        return kNoDisplayStatus;
    }
    TApplication app(argc, argv);
    EndProgramNow(RunProgram(app));
}
