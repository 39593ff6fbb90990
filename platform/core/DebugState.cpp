/*
 * Keeps one probe per component class and, on request, walks the world's objects and lets the
 * matching probe complete a state that already holds the object's path, position and detail flag.
 */
#include "platform/core/DebugState.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <map>

namespace hh {

namespace {

std::map<std::type_index, DebugProbe>& probes() {
    // Built on first use, so probes can register during another source file's static
    // initialisation.
    static std::map<std::type_index, DebugProbe> p;
    return p;
}

}  // namespace

void addDebugProbe(std::type_index type, DebugProbe probe) { probes()[type] = std::move(probe); }

std::vector<CharacterDebugState> characterDebugStates(World& world, bool detail) {
    std::vector<CharacterDebugState> out;
    auto& all = probes();
    if (all.empty()) return out;
    for (Object* o : world.allObjects(false))
        for (auto& c : o->components()) {
            if (!c || !c->isActiveAndEnabled()) continue;
            const Component& component = *c;
            // Matches the exact runtime class: a class derived from a registered one needs its own
            // probe.
            auto it = all.find(typeid(component));
            if (it == all.end()) continue;
            CharacterDebugState s;
            s.detail = detail;
            s.name = o->path();
            s.position = o->transform().position();
            it->second(*c, s);
            out.push_back(std::move(s));
        }
    return out;
}

}  // namespace hh
