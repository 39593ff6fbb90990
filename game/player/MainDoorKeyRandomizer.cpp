/*
 * Has activateRandomCandidate choose one of the keys at the start and, if it chose one and a
 * HintManager exists, makes that object the main key's hint.
 */
#include "game/player/MainDoorKeyRandomizer.h"

#include "game/flow/HintManager.h"
#include "game/player/QuestItemRandomizer.h"
#include "platform/core/Registry.h"

namespace hh::game {

void MainDoorKeyRandomizer::start() {
    Object* chosen = activateRandomCandidate(*this, keys, "keys");
    if (chosen && HintManager::instance) HintManager::instance->mainkey_hint = chosen;
}

HH_REGISTER_COMPONENT(MainDoorKeyRandomizer) {
    c.field("keys", &MainDoorKeyRandomizer::keys)
        .field("TaskToPerform", &MainDoorKeyRandomizer::TaskToPerform)
        .check([](const MainDoorKeyRandomizer& r) { return checkCandidates(r.keys, "keys"); });
}

}  // namespace hh::game
