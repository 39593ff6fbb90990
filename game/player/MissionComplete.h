#pragma once
// The end of a key-hunt level: the mission-complete panel of the scene's level manager.

#include "game/PlatformTypes.h"

namespace hh::game {

// Shows LevelsManager.instance.MissionCompletePanel. The level manager is reached
// through the registry by its class and field names ("LevelsManager",
// "MissionCompletePanel"), so that the pick-ups work whether or not the scene is
// levelled; without one, or without its panel, this is logged with from's path.
void showMissionComplete(const Component& from);

}  // namespace hh::game
