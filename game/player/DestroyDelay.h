#pragma once
// Removes its own object a set time after it starts, also when the object has been
// deactivated meanwhile.

#include "game/PlatformTypes.h"

namespace hh::game {

class DestroyDelay : public Component {
public:
    float destroyDelay = 0;  // seconds

    void start() override;
    void destroyOwnObject();  // the delayed call
};

}  // namespace hh::game
