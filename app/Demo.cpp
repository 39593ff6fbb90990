#include "app/Commands.h"
#include "app/ScenarioRunner.h"

#include <cstdio>
#include <iostream>

namespace hh::app {

// Plays the demo script (assets/demo/catch_road.json) headless and prints its timeline:
// the script's notes and the game's own log lines, each with its game time.
int runDemo(const HostOptions& options) {
    auto world = makeWorld(options);
    if (!world) return 2;
    std::string error;
    auto script = world->assets().resolve("demo/catch_road.json", error);
    ScenarioRunner runner(*world, options.dt);
    if (script.empty() || !runner.load(script.string(), error)) {
        std::cerr << "hushhouse demo: " << error << "\n";
        return 2;
    }
    std::string first = options.scene.empty() ? runner.scene() : options.scene;
    if (first.empty()) first = firstScene(*world);
    if (!world->scenes().loadNow(first)) return 2;
    std::cout << "demo: " << first << ", " << options.dt << " s per frame\n";
    runner.setTimeline(
        [](float t, const std::string& line) { std::printf("%8.2f  %s\n", static_cast<double>(t), line.c_str()); },
        {"game", "scene", "ui", "ads"});
    int status = runner.run(options.trace);
    Scene* s = world->scenes().activeScene();
    std::cout << "demo: ended in " << (s ? s->name() : "no scene") << " at game time " << world->time().time()
              << " s, time scale " << world->time().timeScale() << "\n";
    return status;
}

}  // namespace hh::app
