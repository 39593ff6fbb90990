#include "app/Commands.h"

#include "platform/core/Log.h"
#include "platform/core/MeshData.h"
#include "platform/core/World.h"

#include <iostream>

namespace hh::app {

int runCheck(const HostOptions& options, const std::vector<std::string>& scenes) {
    auto world = makeWorld(options);
    if (!world) return 2;
    // Files the headless commands only look for (render meshes) are read in full here.
    world->assets().setReadEverythingNow(true);
    // The meshes are most of that reading and each stands alone: a few threads read them
    // all while the scenes are checked, which take each one as they come to it.
    readAheadMeshes(world->assets(), 3);
    int errors = 0;
    for (auto& name : scenes.empty() ? world->scenes().buildList() : scenes) {
        auto found = world->scenes().check(name);
        for (auto& e : found) std::cout << e << "\n";
        errors += static_cast<int>(found.size());
        std::cout << "check: " << name << (found.empty() ? ": ok" : ": " + std::to_string(found.size()) + " error(s)")
                  << "\n";
    }
    return errors == 0 ? 0 : 1;
}

}  // namespace hh::app
