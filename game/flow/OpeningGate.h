#pragma once
// How a levelled scene begins. Reached through the game's start scene (the ad manager,
// made there and kept across loads, is live) it plays its opening: the cutscene runs
// (or hands over at once when seen before) and the tutorial is switched on. A scene
// opened on its own (the scenario runner, the demo) goes straight into its levels with
// every control handed out, as for a player who has seen both.
//
// Put it after the cutscene's object in the scene: its start, which switches the
// tutorial on, must come after the cutscene's start has switched the player off.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class OpeningGate : public Component {
public:
    Ref<Object> opening;                // the cutscene's object; switched off when opened on its own
    Ref<Object> tutorial;               // switched on at start through the start scene
    Ref<Object> levels;                 // its level manager is enabled when opened on its own
    std::vector<Ref<Object>> controls;  // held back for the tutorial; handed out when opened on its own

    void awake() override;
    void start() override;

private:
    bool throughStartScene_ = false;
};

}  // namespace hh::game
