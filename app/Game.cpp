/*
 * Chooses between the window and the headless demo. When the desktop module loads, and a display
 * opens or a screenshot is wanted, it makes a world, attaches a recorder if one is asked for,
 * loads the first scene and hands the world to the module. Otherwise it plays the demo, but a
 * recording or screenshot it cannot make ends with status 2.
 */
#include "app/Commands.h"
#include "app/Record.h"

#include <iostream>

#ifdef HH_DESKTOP_MODULE
#include "app/DesktopLoader.h"
#include "platform/desktop/DesktopHost.h"
#endif

namespace hh::app {


// The game in a window from the first scene of the build list (or --scene). Without a
// display it says so in one line and plays the headless demo instead.
int runGame(const HostOptions& options, const std::string& screenshot, int frames, const std::string& record,
            int digestEvery, bool debugAi) {
#ifdef HH_DESKTOP_MODULE
    std::string why;
    auto module = loadDesktopModule(why);
    if (!module) {
        std::cerr << "hushhouse: no desktop host (" << why << ")\n";
        if (!screenshot.empty()) return 2;
    } else if (!screenshot.empty() || module->displayAvailable(&why)) {
        HostOptions windowed = options;
        windowed.desktop = true;
        // makeWorld applies wrapStore while it opens the store, so the hook has to be in the
        // options before that call.
        if (!record.empty()) prepareRecording(windowed);
        auto world = makeWorld(windowed);
        if (!world) return 2;
        std::string first = options.scene.empty() ? firstScene(*world) : options.scene;
        Recorder* recorder = nullptr;
        if (!record.empty() && !first.empty()) {
            std::string error;
            auto r = Recorder::open(*world, windowed, first, record, error);
            if (!r) {
                std::cerr << "hushhouse: " << error << "\n";
                return 2;
            }
            r->setDigestEvery(digestEvery);
            // Provided before loadNow, so that the scene starts with the taped input, clock and
            // interface in place.
            recorder = &world->provide(std::move(r));
        }
        if (first.empty() || !world->scenes().loadNow(first)) return 2;
        DesktopOptions desktop;
        desktop.screenshot = screenshot;
        desktop.frames = frames;
        desktop.fixedStep = options.dt;
        desktop.debugAi = debugAi;
        int status = module->runDesktop(*world, desktop);
        // finish runs even after a failed desktop run, so the end line is still written; its own
        // failure replaces only a status of 0.
        if (recorder && !recorder->finish(*world) && status == 0) status = 2;
        return status;
    }
    if (!record.empty()) {
        std::cerr << "hushhouse: no display can be opened (" << why << "); record a sim or bot run instead\n";
        return 2;
    }
    if (module) std::cout << "hushhouse: no display can be opened (" << why << "); running the headless demo\n";
#else
    (void)frames;
    (void)digestEvery;
    (void)debugAi;
    if (!record.empty()) {
        std::cerr << "hushhouse: this build has no window; record a sim or bot run instead\n";
        return 2;
    }
    if (!screenshot.empty()) {
        std::cerr << "hushhouse: this build has no window, so no screenshot\n";
        return 2;
    }
    std::cout << "hushhouse: this build has no window; running the headless demo\n";
#endif
    return runDemo(options, false);
}

}  // namespace hh::app
