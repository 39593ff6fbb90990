#include "app/Commands.h"

#include <iostream>

#ifdef HH_HAVE_DESKTOP
#include "platform/desktop/DesktopHost.h"
#endif

namespace hh::app {

// The game in a window from the first scene of the build list (or --scene). Without a
// display it says so in one line and plays the headless demo instead.
int runGame(const HostOptions& options, const std::string& screenshot, int frames) {
#ifdef HH_HAVE_DESKTOP
    std::string why;
    if (!screenshot.empty() || displayAvailable(&why)) {
        HostOptions windowed = options;
        windowed.desktop = true;
        auto world = makeWorld(windowed);
        if (!world) return 2;
        std::string first = options.scene.empty() ? firstScene(*world) : options.scene;
        if (first.empty() || !world->scenes().loadNow(first)) return 2;
        DesktopOptions desktop;
        desktop.screenshot = screenshot;
        desktop.frames = frames;
        desktop.fixedStep = options.dt;
        return runDesktop(*world, desktop);
    }
    std::cout << "hushhouse: no display can be opened (" << why << "); running the headless demo\n";
#else
    (void)frames;
    if (!screenshot.empty()) {
        std::cerr << "hushhouse: this build has no window, so no screenshot\n";
        return 2;
    }
    std::cout << "hushhouse: this build has no window; running the headless demo\n";
#endif
    return runDemo(options, false);
}

}  // namespace hh::app
