#pragma once
// The world's animation service, made on first use: it advances every active animator
// (Animator.h) and clip player (Animation.h) in the animation phase of the frame, on
// scaled time, then runs the inverse-kinematics pass of the animators. Animators go
// first, then clip players, each in the order they became active.

#include "platform/core/Ref.h"
#include "platform/core/Service.h"

#include <vector>

namespace hh {

class Animation;
class Animator;
class World;

class AnimationSystem : public Service {
public:
    static AnimationSystem& of(World& w);

    // Components join while enabled and active.
    void add(Animator& a);
    void remove(Animator& a);
    void add(Animation& a);
    void remove(Animation& a);

    void animate(World& w, float dt) override;
    void inverseKinematics(World& w) override;

private:
    void takeAnimators();  // the snapshot of animators_, taken again if it changed

    std::vector<Animator*> animators_;
    std::vector<Animation*> players_;
    // Snapshots: events may switch components on and off. Taken again only after the
    // lists changed, so that a frame like the last makes no new handles.
    std::vector<Ref<Animator>> animatorPass_;
    std::vector<Ref<Animation>> playerPass_;
    bool animatorsChanged_ = true;
    bool playersChanged_ = true;
};

}  // namespace hh
