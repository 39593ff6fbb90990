#pragma once
// What the three kinds of carried object share (Item_Pickable, Item_Pickables_Video,
// Laser_Pickable): resting without gravity, the glide onto a carry anchor, the throw
// along the view and the first landing after it. Each class keeps its own fields and
// its own flag; these helpers work on them.

#include "game/PlatformTypes.h"

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace hh {
class Rigidbody;
}

namespace hh::game {

class Interact;

namespace pickable {

// The start of every kind: its own body at rest without gravity, the player's Interact
// and its sound source, and the world scale it goes back to when thrown.
void settle(Component& self, Ref<Rigidbody>& rb, Ref<Interact>& interact, Vec3& currentSize, Ref<AudioSource>& au);

// Parents self to parent in place, freezes its body and tweens it onto the parent over
// seconds; the answer is the position tween, whose completion ends the pick-up.
Tweener glide(Component& self, Rigidbody* rb, Object& parent, float seconds);

// The pick-up is complete: self is what the player carries, and the throw button shows.
void carried(Component& self, Interact* interact);

// Lets go of self with its old scale, unfrozen and without gravity, with an impulse of
// strength along the view (the active camera's forward axis).
void launch(Component& self, Rigidbody* rb, Interact* interact, const Vec3& currentSize, float strength);

// Whether a contact is the first landing after a throw: only while the class's flag and
// the object's attack both hold. It then consumes the flag and plays the drop sound,
// unless the shared source has a clip of its own.
bool landing(bool& classPicked, bool attack, AudioSource* au, const AssetRef<AudioClip>& dropSound);

}  // namespace pickable
}  // namespace hh::game
