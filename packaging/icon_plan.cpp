// Prints how the icon of each size is made of a picture's drawings, by the
// program's own rule (platform/core/PixelArt.h), for packaging/make-icons.sh:
//   icon_plan SIDE... -- SIZE...
// One line a size: "SIZE DRAWING FACTOR DIVISOR", DRAWING counted from 0.
#include "platform/core/PixelArt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv) {
    std::vector<int> sides;
    int at = 1;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        sides.push_back(std::atoi(argv[at]));
    }
    if (at == argc || sides.empty()) {
        std::fputs("usage: icon_plan SIDE... -- SIZE...\n", stderr);
        return 2;
    }
    for (++at; at < argc; ++at) {
        const int size = std::atoi(argv[at]);
        const pixel_art::IconPlan plan = pixel_art::PlanIcon(sides, size);
        if (plan.Drawing < 0) {
            return 1;
        }
        std::printf("%d %d %d %d\n", size, plan.Drawing, plan.Factor, plan.Divisor);
    }
    return 0;
}
