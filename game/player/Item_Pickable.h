#pragma once
// A loose object the player can carry and throw: a ball, a dart, a pan. Interact starts
// the pick-up (PikBox onto one of its carry anchors); the object glides there over t
// seconds and is carried until the throw button throws it along the view. It flies
// without gravity until its first contact, which plays the drop sound and lets it fall.
// A dart that meets an object tagged "DartBoard" sticks there for 5 s, untagged so the
// ray passes it, while the board's first child (its confetti) shows for 2 s.
//
// ItemPicked is one flag for the whole class: set by every pick-up, consumed by the first
// landing of any thrown object of the class, so a second one thrown before the first
// lands keeps flying without gravity after its own hit and makes no sound.

#include "game/PlatformTypes.h"

#include "platform/core/Math.h"

namespace hh {
class Rigidbody;
}

namespace hh::game {

class Interact;

class Item_Pickable : public Component {
public:
    Ref<Interact> interact;        // Interact::instance, on start
    Ref<Rigidbody> rb;             // its own body, on start
    float t = 0.5f;                // seconds of the glide onto the anchor
    static inline bool ItemPicked = false;
    bool attack = false;           // thrown and not yet landed
    bool hit = false;              // landed since the last throw
    Ref<Object> ItemPieces;        // carried in scenes; unused
    float throwStrength = 50;      // impulse of a throw
    int holdingIndex = 0;          // which of Interact's holdingPositions carries it
    Vec3 currentSize{1, 1, 1};     // world scale on start, restored on a throw
    Ref<AudioSource> au;           // Interact's source, on start
    AssetRef<AudioClip> DropSoundFx;
    bool isDart = false;
    Ref<Object> confitteParticles;  // the confetti of the dartboard last hit
    bool isBall = false;

    void start() override;
    void onCollisionEnter(const Contact& c) override;

    void PikBox(Object* parent);     // glide onto parent and be carried
    void ThrowBox();                 // throw along the view
    void EnabledGravity();           // a stuck dart falls and is usable again
    void FallsConfitteParticles();   // the dartboard's confetti hides
};

}  // namespace hh::game
