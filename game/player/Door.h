#pragma once
// A door swung open and closed by clips of its own animation player; the face the
// user comes from decides the way it swings. Locked doors refuse the player, not
// Mother.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class GameManger;
class QuestManager;

class Door : public Component {
public:
    Ref<Animation> animationDoor;
    std::string openNameA, openNameB;
    std::string closeNameA, closeNameB;
    std::string tryOpenName;
    bool locked = false;
    AssetRef<AudioClip> openSound, closeSound, tryOpenSound, unlockSound;
    int keyID = 0;
    int state = 0;  // 0 closed, 1 open by A, 2 open by B
    int locksCount = 0;
    Ref<GameManger> gamemanager;
    Ref<QuestManager> questmanager;

    void start() override;

    void InteractDoor(int sideID);       // the player's use
    void InteractEnemyDoor(int sideID);  // Mother's use: ignores the locks
    void UnlockDoor();
    void UpdateState();
};

}  // namespace hh::game
