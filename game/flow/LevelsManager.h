#pragma once
// The level manager of levelled scenes, so far only what the walk-in pick-ups need:
// the live instance and the mission-complete panel that ends a level.

#include "game/PlatformTypes.h"

namespace hh::game {

class LevelsManager : public Component {
public:
    static inline Ref<LevelsManager> instance;  // the live level manager (first one wins)

    Ref<Object> MissionCompletePanel;  // shown when a level is finished

    void awake() override;
};

// Shows the mission-complete panel of the live level manager; logged and skipped
// without one (a scene that is not levelled).
void showMissionComplete(const Component& from);

}  // namespace hh::game
