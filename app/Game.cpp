#include "app/Commands.h"

#include <iostream>

namespace hh::app {

// The window comes with the desktop client; until a display can be opened the game
// says so in one line and plays the headless demo.
int runGame(const HostOptions& options, const std::string& screenshot, int frames) {
    (void)frames;
    if (!screenshot.empty()) {
        std::cerr << "hushhouse: this build has no window, so no screenshot\n";
        return 2;
    }
    std::cout << "hushhouse: no display can be opened; running the headless demo\n";
    return runDemo(options);
}

}  // namespace hh::app
