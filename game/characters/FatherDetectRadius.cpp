/*
 * Starts Father's chase when something tagged "Player" enters the trigger, through the Father_AI
 * instance looked up once at start.
 */
#include "game/characters/FatherDetectRadius.h"

#include "game/characters/Father_AI.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {

void FatherDetectRadius::start() {
    fatherai = Father_AI::instance;
    if (!fatherai) logWarn("game", "{}: FatherDetectRadius finds no Father", object().path());
}

void FatherDetectRadius::onTriggerEnter(const Contact& c) {
    if (!c.other || c.other->tag() != "Player" || !fatherai) return;
    // Once the slap has begun, entering again has no effect; before that, it merely sets the same
    // chase flags once more.
    if (!fatherai->hasSlapped) fatherai->StartChasingPlayer();
}

HH_REGISTER_COMPONENT(FatherDetectRadius) { c.field("fatherai", &FatherDetectRadius::fatherai); }

}  // namespace hh::game
