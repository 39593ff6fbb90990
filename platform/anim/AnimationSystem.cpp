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
}
void AnimationSystem::remove(Animator& a) { std::erase(animators_, &a); }
void AnimationSystem::add(Animation& a) {
    if (std::find(players_.begin(), players_.end(), &a) == players_.end()) players_.push_back(&a);
}
void AnimationSystem::remove(Animation& a) { std::erase(players_, &a); }

void AnimationSystem::animate(World&, float dt) {
    animatorPass_.assign(animators_.begin(), animators_.end());
    for (auto& r : animatorPass_)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->advance(dt);
    playerPass_.assign(players_.begin(), players_.end());
    for (auto& r : playerPass_)
        if (Animation* p = r.get(); p && p->isActiveAndEnabled()) p->advance(dt);
    animatorPass_.clear();
    playerPass_.clear();
}

void AnimationSystem::inverseKinematics(World&) {
    animatorPass_.assign(animators_.begin(), animators_.end());
    for (auto& r : animatorPass_)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->inverseKinematicsPass();
    animatorPass_.clear();
}

}  // namespace hh
