/*
 * Has activateRandomCandidate choose one of the keys on start and gives the result to the hint
 * manager.
 */
#include "game/player/KeyRandomizer.h"

#include "game/flow/HintManager.h"
#include "game/player/QuestItemRandomizer.h"
#include "platform/core/Registry.h"

namespace hh::game {

void KeyRandomizer::start() {
    Object* chosen = activateRandomCandidate(*this, keys, "keys");
    // With no key chosen, the hint keeps its previous target.
    if (chosen && HintManager::instance) HintManager::instance->key_hint = chosen;
}

HH_REGISTER_COMPONENT(KeyRandomizer) {
    c.field("keys", &KeyRandomizer::keys)
        .field("TaskToPerform", &KeyRandomizer::TaskToPerform)
        .check([](const KeyRandomizer& r) { return checkCandidates(r.keys, "keys"); });
}

}  // namespace hh::game
