#pragma once
// A delayed effect: each time its object is activated, power shows 23.15 s later.

#include "game/PlatformTypes.h"

namespace hh::game {

class PowerUp : public Component {
public:
    Ref<Object> power;

    void onEnable() override;
    void powerison();  // called by name after the delay
};

}  // namespace hh::game
