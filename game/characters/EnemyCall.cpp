#include "game/characters/EnemyCall.h"

#include "game/characters/Enemy.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace hh::game {

void EnemyCall::awake() {
    if (Object* mother = world().findWithTag("Enemy")) enemy = mother->getComponent<Enemy>();
}

// Gives her the point to search, as her own noise call does: on the navigation mesh
// when it is within 1 m of it, and only while she is not after the player.
void EnemyCall::CallEnemy() {
    Enemy* e = enemy.get();
    if (!e) {
        logWarn("game", "{}: EnemyCall finds no Enemy on an object tagged \"Enemy\"", object().path());
        return;
    }
    if (e->seePlayer) return;
    const Vec3 here = transform().position();
    const auto onMesh = NavMeshWorld::of(world()).samplePosition(here, 1.0f);
    e->lastSawPoint = onMesh ? *onMesh : here;
    e->searchState = 0;
}

HH_REGISTER_COMPONENT(EnemyCall) {
    c.field("enemy", &EnemyCall::enemy).method("CallEnemy", &EnemyCall::CallEnemy);
}

}  // namespace hh::game
