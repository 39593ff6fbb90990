#include "app/Commands.h"
#include "app/ScenarioRunner.h"

#include <iostream>

namespace hh::app {

int runSim(const HostOptions& options, const std::string& scene, const std::string& script) {
    auto world = makeWorld(options);
    if (!world) return 2;
    ScenarioRunner runner(*world, options.dt);
    std::string error;
    if (!runner.load(script, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    std::string name = scene.empty() ? runner.scene() : scene;
    std::vector<std::string> errors;
    if (!world->scenes().loadNow(name, LoadMode::Single, &errors)) {
        for (auto& e : errors) std::cerr << e << "\n";
        return 2;
    }
    return runner.run(options.trace);
}

}  // namespace hh::app
