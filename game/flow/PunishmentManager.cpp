/*
 * Reads the stored parent once, at start, and activates the figure that belongs to it; the
 * scolding itself is run by the controllers on the figures.
 */
#include "game/flow/PunishmentManager.h"

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/store/Store.h"

namespace hh::game {

void PunishmentManager::start() {
    const int parent = Store::of(world()).getInt(keys::parent);
    logInfo("flow", "{}", parent);
    // A null figure covers two cases that the warnings tell apart: 0 or 1 with its reference
    // unset, or a value such as 2.
    Object* figure = parent == 0 ? Mother.get() : parent == 1 ? Father.get() : nullptr;
    if (figure)
        figure->setActive(true);
    else if (parent == 0 || parent == 1)
        logWarn("flow", "PunishmentManager '{}' has no figure for parent {}", object().path(), parent);
    else
        logWarn("flow", "PunishmentManager '{}': stored parent {} is neither Mother nor Father", object().path(), parent);
}

HH_REGISTER_COMPONENT(PunishmentManager) {
    c.field("Mother", &PunishmentManager::Mother).field("Father", &PunishmentManager::Father);
}

}  // namespace hh::game
