#include "app/Commands.h"

#include "platform/anim/AnimationClip.h"
#include "platform/core/Log.h"
#include "platform/core/MeshData.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"

#include <iostream>

namespace hh::app {

int runCheck(const HostOptions& options, const std::vector<std::string>& scenes) {
    auto world = makeAssetsWorld(options);
    if (!world) return 2;
    // Files the headless commands only look for (render meshes) are read in full here.
    world->assets().setReadEverythingNow(true);
    // The meshes are most of that reading and each stands alone: a few threads read them
    // all while the scenes are checked, which take each one as they come to it. Clips and
    // materials, which stand alone too, are read likewise on a thread each. That reading
    // is set going once the scene files' has begun, so that their parse starts first.
    auto readAhead = [&] {
        readAheadMeshes(world->assets(), 3);
        readAheadClips(world->assets(), 1);
        readAheadMaterials(world->assets(), 1);
    };
    const std::vector<std::string> names = scenes.empty() ? world->scenes().buildList() : scenes;
    // The process ends right after the report: the scene documents are left to its exit
    // rather than taken apart node by node.
    static auto& documents = *new std::vector<std::shared_ptr<const nlohmann::json>>;
    const auto found = world->scenes().checkAll(names, &documents, readAhead);
    int errors = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (auto& e : found[i]) std::cout << e << "\n";
        errors += static_cast<int>(found[i].size());
        std::cout << "check: " << names[i]
                  << (found[i].empty() ? ": ok" : ": " + std::to_string(found[i].size()) + " error(s)") << "\n";
    }
    return errors == 0 ? 0 : 1;
}

}  // namespace hh::app
