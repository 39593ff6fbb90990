#pragma once
// Stands in for the level manager in game tests that do not link one: its mission-complete
// panel, and a level that runs from its start until its object is deactivated. Classes
// find it by name, so it registers under the level manager's name once per test binary.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace hh::test {

class LevelsStandIn : public Component {
public:
    bool IsLevel = false;
    Ref<Object> MissionCompletePanel;
    void start() override { IsLevel = true; }
    void onDisable() override { IsLevel = false; }
};

inline void registerLevelsStandIn() {
    if (Registry::global().find("LevelsManager")) return;
    Registry::global().addClass<LevelsStandIn>("LevelsManager", [](ClassBuilder<LevelsStandIn>& c) {
        c.field("IsLevel", &LevelsStandIn::IsLevel).field("MissionCompletePanel", &LevelsStandIn::MissionCompletePanel);
    });
}

}  // namespace hh::test
