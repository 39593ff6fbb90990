/*
 * Points an animated figure's gaze at lookObj: start takes the player from the Enemy on the same
 * object, and onAnimatorIK applies the target while ikActive is set.
 */
#include "game/characters/IKControl.h"

#include "game/characters/Enemy.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"

namespace hh::game {

void IKControl::start() {
    animator = getComponent<Animator>();
    if (auto* enemy = getComponent<Enemy>(); enemy && enemy->player) lookObj = &enemy->player->object();
}

void IKControl::onAnimatorIK(int) {
    // Enemy::RestartEnemyStats clears ikActive, and from then on these passes set neither weight
    // nor position.
    if (!ikActive || !lookObj || !animator) return;
    animator->setLookAtWeight(1, 1, 1, 1, 1);
    animator->setLookAtPosition(lookObj->transform().position());
}

HH_REGISTER_COMPONENT(IKControl) {
    c.field("animator", &IKControl::animator).field("ikActive", &IKControl::ikActive).field("lookObj", &IKControl::lookObj);
}

}  // namespace hh::game
