#pragma once
// A noise source that sends Mother to search where it is: an object that clatters
// when it falls (CollideEvent) or a scene event.

#include "game/PlatformTypes.h"

namespace hh::game {

class Enemy;

class EnemyCall : public Component {
public:
    Ref<Enemy> enemy;  // found on creation: the Enemy on the object tagged "Enemy"

    void awake() override;
    void CallEnemy();  // Mother searches this object's position, unless she sees the player
};

}  // namespace hh::game
