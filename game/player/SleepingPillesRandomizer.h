#pragma once
// Places the sleeping\ pills: activates one of its inactive candidates at random when the level
// starts (once per scene load) and points the hint manager's sleeping_hint at it.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class SleepingPillesRandomizer : public Component {
public:
    std::vector<Ref<Object>> pilles;  // the candidates, inactive in the scene; at least one
    Ref<Object> TaskToPerform;       // carried for the scene, not used

    void start() override;
};

}  // namespace hh::game
