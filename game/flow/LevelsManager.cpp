#include "game/flow/LevelsManager.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {

void LevelsManager::awake() {
    if (!instance) instance = this;
}

void showMissionComplete(const Component& from) {
    LevelsManager* levels = LevelsManager::instance.get();
    if (!levels || !levels->MissionCompletePanel) {
        logWarn("game", "{}: no level manager with a mission-complete panel to show", from.object().path());
        return;
    }
    levels->MissionCompletePanel->setActive(true);
}

HH_REGISTER_COMPONENT(LevelsManager) { c.field("MissionCompletePanel", &LevelsManager::MissionCompletePanel); }

}  // namespace hh::game
