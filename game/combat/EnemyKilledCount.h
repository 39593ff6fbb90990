#pragma once
// The kill goal of a level: kills counted while it is active, "Kill/TotalKilled" on its
// label, and the mission-complete panel once the goal is reached.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class EnemyKilledCount : public Component {
public:
    static inline Ref<EnemyKilledCount> Instance;  // the registered counter
    bool killed = false;                           // counting is on
    int Kill = 0;
    int TotalKilled = 0;                           // the goal
    Ref<Text> KilledText;
    std::vector<Ref<Object>> pointer;              // shown while counting

    void onEnable() override;
    void onDisable() override;

    void increase();
    void completepanel();

private:
    void showCount();
};

}  // namespace hh::game
