/*
 * Starts a timer at each activation and, when it runs out, switches the level object off, or logs
 * that none is assigned.
 */
#include "game/flow/LevelsEnd.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace hh::game {

void LevelsEnd::onEnable() { invoke("objectoff", time); }

void LevelsEnd::objectoff() {
    if (Level)
        Level->setActive(false);
    else
        logWarn("flow", "LevelsEnd '{}' has no Level", object().path());
    // Drops calls still waiting under this name, so one run settles them.
    cancelInvoke("objectoff");
}

HH_REGISTER_COMPONENT(LevelsEnd) {
    c.field("Level", &LevelsEnd::Level).field("time", &LevelsEnd::time).method("objectoff", &LevelsEnd::objectoff);
}

}  // namespace hh::game
