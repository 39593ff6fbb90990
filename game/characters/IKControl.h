#pragma once
// Mother's head look-at: in each inverse-kinematics pass her animator looks at the
// player with full weights while active.

#include "game/PlatformTypes.h"

namespace hh::game {

class IKControl : public Component {
public:
    Ref<Animator> animator;  // on the same object, found at start
    bool ikActive = false;
    Ref<Object> lookObj;     // at start: the player of the Enemy on the same object

    void start() override;
    void onAnimatorIK(int layer) override;
};

}  // namespace hh::game
