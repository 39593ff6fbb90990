#pragma once
// The ball net: a thrown ball entering its trigger shows the effect for 2 s; each new
// ball restarts the 2 s.

#include "game/PlatformTypes.h"

namespace hh::game {

class ParticlesOnCollision : public Component {
public:
    Ref<Object> particles;

    void onTriggerEnter(const Contact& c) override;
    void ParticlesOff();  // by name, 2 s after the last ball
};

}  // namespace hh::game
