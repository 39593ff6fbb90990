/*
 * Activates one random candidate at start and hands it to the hint manager, so that the hint
 * refers to the object really placed.
 */
#include "game/player/SleepingPillesRandomizer.h"

#include "game/flow/HintManager.h"
#include "game/player/QuestItemRandomizer.h"
#include "platform/core/Registry.h"

namespace hh::game {

void SleepingPillesRandomizer::start() {
    Object* chosen = activateRandomCandidate(*this, pilles, "pilles");
    // Without a chosen object or a hint manager, sleeping_hint stays as it was.
    if (chosen && HintManager::instance) HintManager::instance->sleeping_hint = chosen;
}

HH_REGISTER_COMPONENT(SleepingPillesRandomizer) {
    c.field("pilles", &SleepingPillesRandomizer::pilles)
        .field("TaskToPerform", &SleepingPillesRandomizer::TaskToPerform)
        .check([](const SleepingPillesRandomizer& r) { return checkCandidates(r.pilles, "pilles"); });
}

}  // namespace hh::game
