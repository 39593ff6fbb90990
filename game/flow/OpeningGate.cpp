/*
 * Decides at awake whether an ad manager is already live and keeps the answer for start. With one,
 * awake changes nothing and start switches the tutorial on; without one, awake switches the
 * opening off, hands out the controls and enables the level manager, and start does nothing.
 */
#include "game/flow/OpeningGate.h"

#include "game/ads/Ads_Manager.h"
#include "game/flow/LevelsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace hh::game {

void OpeningGate::awake() {
    // Read once and kept, so start acts on the same answer as awake.
    throughStartScene_ = static_cast<bool>(Ads_Manager::instance);
    if (throughStartScene_) return;
    logInfo("flow", "'{}' opened on its own: no opening, straight into the levels", object().path());
    if (opening) opening->setActive(false);
    for (const Ref<Object>& c : controls)
        if (c) c->setActive(true);
    if (LevelsManager* manager = levels ? levels->getComponent<LevelsManager>() : nullptr)
        manager->setEnabled(true);
    else
        logWarn("flow", "OpeningGate '{}': no level manager on levels", object().path());
}

void OpeningGate::start() {
    if (throughStartScene_ && tutorial) tutorial->setActive(true);
}

HH_REGISTER_COMPONENT(OpeningGate) {
    c.field("opening", &OpeningGate::opening)
        .field("tutorial", &OpeningGate::tutorial)
        .field("levels", &OpeningGate::levels)
        .field("controls", &OpeningGate::controls);
}

}  // namespace hh::game
