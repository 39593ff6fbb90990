#pragma once
// Father's detection volume: the player's body entering it starts his chase. Leaving
// it does not end the chase.

#include "game/PlatformTypes.h"

namespace hh::game {

class Father_AI;

class FatherDetectRadius : public Component {
public:
    Ref<Father_AI> fatherai;  // Father_AI.instance at start

    void start() override;
    void onTriggerEnter(const Contact& c) override;
};

}  // namespace hh::game
