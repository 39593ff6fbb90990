/*
 * Plays an object's sound when it is used and then acts on its kind, given as a string. A doorbell
 * calls a method on the enemy's object by name, an animated book plays its opening and goes to the
 * inventory, and other kinds end with the sound. Missing references are logged, not fatal.
 */
#include "game/props/Sounds_Gameplay_Objects.h"

#include "game/characters/Enemy.h"
#include "game/player/Inventory.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {

void Sounds_Gameplay_Objects::start() { au = Ref<AudioSource>(getComponent<AudioSource>()); }

void Sounds_Gameplay_Objects::PlayAudioClip() {
    // A missing source doesn't end the method: the bell's errand and the book's pickup still
    // happen in silence.
    if (au)
        au->play();
    else
        logWarn("game", "{}: a sound object without an audio source", object().path());
    if (objType == "DoorBell") {
        // Mother's errand to the main door is reached by its registered name.
        Enemy* mother = enemy.get();
        // callMethod's false result and an unset enemy share one warning. The strings must match
        // the names registered for that component.
        if (!mother || !callMethod(mother->object(), "Enemy", "DoorBell_Check", {}))
            logWarn("game", "{}: the doorbell rang but no Mother answers it", object().path());
        return;
    }
    if (objType == "AnimatedBook") {
        if (auto* anim = getComponent<Animator>()) {
            // The animator is enabled before play, so the opening also runs when the scene keeps
            // it switched off.
            anim->setEnabled(true);
            anim->play("bookopeneing");
        }
        if (inventory)
            inventory->AddItem_Book(1, &object());
        else
            logWarn("game", "{}: the book has no inventory to land in", object().path());
    }
}

HH_REGISTER_COMPONENT(Sounds_Gameplay_Objects) {
    c.field("au", &Sounds_Gameplay_Objects::au)
        .field("objType", &Sounds_Gameplay_Objects::objType)
        .field("inventory", &Sounds_Gameplay_Objects::inventory)
        .field("enemy", &Sounds_Gameplay_Objects::enemy)
        .method("PlayAudioClip", &Sounds_Gameplay_Objects::PlayAudioClip);
}

}  // namespace hh::game
