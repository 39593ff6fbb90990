#include "app/Commands.h"

#include "platform/core/Log.h"

#include <iomanip>
#include <iostream>

namespace hh::app {

// Plays the first scene of the build list headless and prints its timeline: scene
// changes and the game's own log lines, each with its game time.
int runDemo(const HostOptions& options) {
    auto world = makeWorld(options);
    if (!world) return 2;
    std::string first = options.scene.empty() ? firstScene(*world) : options.scene;
    if (first.empty() || !world->scenes().loadNow(first)) return 2;
    LogCapture log;
    size_t seen = 0;
    const float seconds = 10.0f;
    std::cout << "demo: " << first << ", " << seconds << " s at " << options.dt << " s per frame\n";
    const int frames = static_cast<int>(seconds / options.dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
        world->step(options.dt);
        auto entries = log.entries();
        for (; seen < entries.size(); ++seen) {
            auto& e = entries[seen];
            if (e.channel != "game" && e.channel != "scene" && e.channel != "ui") continue;
            std::cout << std::fixed << std::setprecision(2) << std::setw(7) << world->time().time() << "  "
                      << e.channel << ": " << e.message << "\n";
        }
    }
    Scene* s = world->scenes().activeScene();
    std::cout << "demo: ended in " << (s ? s->name() : "no scene") << " after " << world->time().frameCount()
              << " frames\n";
    return 0;
}

}  // namespace hh::app
