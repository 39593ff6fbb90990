#pragma once
// An object that plays its sound when used. The doorbell also sends Mother to the main
// door; the animated book opens and lands in the player's hand.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class Enemy;
class Inventory;

class Sounds_Gameplay_Objects : public Component {
public:
    Ref<AudioSource> au;  // on its own object, found at start; its clip is the sound
    std::string objType;  // "DoorBell", "AnimatedBook" or any other kind (sound only)
    Ref<Inventory> inventory;
    Ref<Enemy> enemy;

    void start() override;

    void PlayAudioClip();  // the interaction ray
};

}  // namespace hh::game
