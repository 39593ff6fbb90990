/*
 * Passes its own position to Enemy's CallEnemy as a point to search, through a reference looked up
 * by tag in awake.
 */
#include "game/characters/EnemyCall.h"

#include "game/characters/Enemy.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

void EnemyCall::awake() {
    // Without a tagged object, enemy keeps the value it already had.
    if (Object* mother = world().findWithTag("Enemy")) enemy = mother->getComponent<Enemy>();
}

void EnemyCall::CallEnemy() {
    if (Enemy* e = enemy.get())
        e->CallEnemy(transform().position());
    else
        logWarn("game", "{}: EnemyCall finds no Enemy on an object tagged \"Enemy\"", object().path());
}

HH_REGISTER_COMPONENT(EnemyCall) {
    c.field("enemy", &EnemyCall::enemy).method("CallEnemy", &EnemyCall::CallEnemy);
}

}  // namespace hh::game
