// What the game sees of the screen before its application starts, both ways:
//   skidpelt-screen-probe x|qt REQUESTED [QT OPTIONS...]
// prints "WIDTHxHEIGHT RATIO scale N" with the scale the game would choose, or
// "none" where the X server did not answer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/CommandLine.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool overX = std::strcmp(argv[1], "x") == 0;
    const int requested = std::atoi(argv[2]);
    // The program's own name, then Qt's options.
    argv[2] = argv[0];
    std::optional<skidpelt::ui::ScreenSeen> seen =
        overX ? skidpelt::ui::screenOverX(requested, argc - 2, argv + 2) : skidpelt::ui::screenThroughQt(argc - 2, argv + 2);
    if (!seen) std::printf("none\n");
    else
        std::printf("%dx%d %.6f scale %d\n", seen->available.width(), seen->available.height(), seen->ratio,
                    skidpelt::ui::chooseScale(requested, skidpelt::ui::unscaledWindow(), seen->available, seen->ratio).scale);
    return 0;
}
