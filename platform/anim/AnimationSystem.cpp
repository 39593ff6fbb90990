/*
 * Keeps the lists of switched-on animators and clip players and drives them from snapshots of
 * handles. Components enter and leave the raw lists as they switch on and off, which raises a
 * changed flag, and a pass copies a list into its snapshot only when that flag is up. The animate
 * and inverse-kinematics passes share one animator snapshot and its flag.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"

#include <algorithm>

namespace hh {

AnimationSystem& AnimationSystem::of(World& w) {
    if (auto* s = w.service<AnimationSystem>()) return *s;
    return w.provide(std::make_unique<AnimationSystem>());
}

void AnimationSystem::add(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
    animatorsChanged_ = true;
}
void AnimationSystem::remove(Animator& a) {
    std::erase(animators_, &a);
    animatorsChanged_ = true;
}
void AnimationSystem::add(Animation& a) {
    if (std::find(players_.begin(), players_.end(), &a) == players_.end()) players_.push_back(&a);
    playersChanged_ = true;
}
void AnimationSystem::remove(Animation& a) {
    std::erase(players_, &a);
    playersChanged_ = true;
}

void AnimationSystem::takeAnimators() {
    if (!animatorsChanged_) return;
    animatorsChanged_ = false;
    animatorPass_.assign(animators_.begin(), animators_.end());
}

void AnimationSystem::animate(World&, float dt) {
    takeAnimators();
    for (std::size_t i = 0; i < animatorPass_.size(); ++i)
        if (Animator* a = animatorPass_[i].get(); a && a->isActiveAndEnabled()) a->advance(dt);
    // Taken after the animator loop, so a clip player switched on by an animator's event still
    // advances in this call.
    if (playersChanged_) {
        playersChanged_ = false;
        playerPass_.assign(players_.begin(), players_.end());
    }
    for (std::size_t i = 0; i < playerPass_.size(); ++i)
        if (Animation* p = playerPass_[i].get(); p && p->isActiveAndEnabled()) p->advance(dt);
}

void AnimationSystem::inverseKinematics(World&) {
    // Picks up animators that were switched on or off since animate() took its snapshot.
    takeAnimators();
    for (std::size_t i = 0; i < animatorPass_.size(); ++i)
        if (Animator* a = animatorPass_[i].get(); a && a->isActiveAndEnabled()) a->inverseKinematicsPass();
}

}  // namespace hh
