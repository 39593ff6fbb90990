/*
 * Turns a hard contact into a sound at this object's position and a call through its EnemyCall; a
 * missing clip does not stop the call, nor a missing EnemyCall the sound.
 */
#include "game/player/CollideEvent.h"

#include "game/characters/EnemyCall.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {

void CollideEvent::onCollisionEnter(const Contact& c) {
    // A speed of exactly 2 is still too soft, and the negated test also returns for NaN.
    if (!(c.relativeSpeed > 2)) return;
    if (collideSound) AudioSource::playClipAtPoint(collideSound, transform().position());
    if (auto* call = getComponent<EnemyCall>())
        call->CallEnemy();
    else
        logWarn("game", "{}: CollideEvent without an EnemyCall on its object calls no one", object().path());
}

HH_REGISTER_COMPONENT(CollideEvent) { c.field("collideSound", &CollideEvent::collideSound); }

}  // namespace hh::game
