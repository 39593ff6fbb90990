#pragma once
// A padlock-like lock, opened by the interaction ray with a matching held item. Its
// object has a kinematic rigid body of its own that drops when it opens; a lock on a
// door counts down the door's locksCount, and the last one frees the door.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class Door;

class Lock : public Component {
public:
    Ref<Door> door;                // none: a lock on nothing but itself
    int needItem = 0;              // item id that opens it
    bool removeAfterOpen = false;  // the held item is used up
    bool isOpen = false;
    Ref<Animation> lockAnimation;  // its own object's, when it has one
    std::string unlockAnim;
    bool playItemAnim = false;
    std::string itemAnimation;     // clip played on the held item
    AssetRef<AudioClip> unlockSound;

    void awake() override;
    void UnlockLock();   // counts the door down, opens, plays its sound, then UnlockEvent
    void UnlockEvent();  // drops the lock and plays its clip
};

}  // namespace hh::game
