#pragma once
// A light switch: it turns between its on and off orientation. Which lamps follow is
// scene wiring (the same use event switches their lights).

#include "game/PlatformTypes.h"

namespace hh::game {

class SwitchingLights : public Component {
public:
    void LightOn();  // world rotation (0, 0, 180)
    void LightOf();  // world rotation (0, 0, 0)
};

}  // namespace hh::game
