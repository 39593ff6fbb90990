/*
 * Runs one tween on the object's own transform, built from the fields set in the scene. Play picks
 * the transform property from kind and keeps the tween in handle_, which Kill and playing() then
 * act on. Enabling the component calls Play when playOnEnable is set, and the registration at the
 * end lets scenes reach the fields and both methods by name.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/core/Registry.h"

namespace hh {

void TweenAnimation::Play() {
    // Must come first: handle_ is overwritten below, and the earlier tween could then no longer be
    // stopped from here.
    handle_.kill();
    Transform& t = transform();
    switch (kind) {
        case TweenKind::MoveLocal:
            // Written at once rather than by the tween, so with a delay the object already stands
            // at from while it waits.
            if (useFrom) t.setLocalPosition(from);
            handle_ = tween::moveLocal(t, to, duration);
            break;
        case TweenKind::RotateLocal:
            if (useFrom) t.setLocalEulerAngles(from);
            handle_ = tween::rotateLocal(t, to, duration);
            break;
        case TweenKind::Scale:
            if (useFrom) t.setLocalScale(from);
            handle_ = tween::scale(t, to, duration);
            break;
    }
    handle_.delay(delay).ease(ease).loops(loops, loopType);
}

void TweenAnimation::Kill() { handle_.kill(); }

void TweenAnimation::onEnable() {
    if (playOnEnable) Play();
}

HH_REGISTER_ENUM(TweenKind, {"MoveLocal", TweenKind::MoveLocal}, {"RotateLocal", TweenKind::RotateLocal},
                 {"Scale", TweenKind::Scale});
HH_REGISTER_ENUM(LoopType, {"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo});

HH_REGISTER_COMPONENT(TweenAnimation) {
    c.field("kind", &TweenAnimation::kind)
        .field("useFrom", &TweenAnimation::useFrom)
        .field("from", &TweenAnimation::from)
        .field("to", &TweenAnimation::to)
        .field("duration", &TweenAnimation::duration)
        .field("delay", &TweenAnimation::delay)
        .field("ease", &TweenAnimation::ease)
        .field("loops", &TweenAnimation::loops)
        .field("loopType", &TweenAnimation::loopType)
        .field("playOnEnable", &TweenAnimation::playOnEnable)
        .method("Play", &TweenAnimation::Play)
        .method("Kill", &TweenAnimation::Kill);
}

}  // namespace hh
