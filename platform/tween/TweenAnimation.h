#pragma once
// A tween set up in a scene: plays on its object's transform each time it is
// activated (or when Play is called), from `from` when useFrom is set and otherwise
// from where the object is.

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace hh {

enum class TweenKind { MoveLocal, RotateLocal, Scale };

class TweenAnimation : public Component {
public:
    TweenKind kind = TweenKind::Scale;
    bool useFrom = false;
    Vec3 from{0, 0, 0};  // position, Euler angles or scale, as kind says
    Vec3 to{1, 1, 1};
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // < 0: forever
    LoopType loopType = LoopType::Restart;
    bool playOnEnable = true;

    void Play();  // restarts the animation
    void Kill();  // stops it where it is
    bool playing() const { return handle_.active(); }

    void onEnable() override;

private:
    Tweener handle_;
};

}  // namespace hh
