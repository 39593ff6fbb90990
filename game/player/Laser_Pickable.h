#pragma once
// The laser pointer: carried and thrown as Item_Pickable is (with a flag of its own and
// no dart case), but only once its play prop is unlocked (the store key "laserlight"
// holds 1). While locked a press picks nothing up and offers the unlock instead. Until
// the laser prop itself exists, that offer is the GameManger's LaserLightPannel.

#include "game/PlatformTypes.h"

#include "platform/core/Math.h"

namespace hh {
class Rigidbody;
}

namespace hh::game {

class Interact;

class Laser_Pickable : public Component {
public:
    Ref<Interact> interact;
    Ref<Rigidbody> rb;
    float t = 0.5f;
    static inline bool ItemPicked = false;
    bool attack = false;
    bool hit = false;
    Ref<Object> ItemPieces;
    float throwStrength = 50;
    int holdingIndex = 0;
    Vec3 currentSize{1, 1, 1};
    Ref<AudioSource> au;
    AssetRef<AudioClip> DropSoundFx;
    Ref<Object> laserParticles;  // the effect on the pointer, hidden at its first pick-up

    void start() override;
    void onCollisionEnter(const Contact& c) override;

    void PikBox(Object* parent);  // while locked: the unlock offer, nothing picked up
    void ThrowBox();
};

}  // namespace hh::game
