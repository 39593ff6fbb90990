#pragma once

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class Door;

// One face of a door: the object the rays hit.
class DoorSiders : public Component {
public:
    int doorSideID = 0;  // 0 selects the A clips
    Ref<Door> genDoor;

    void InteractWithDoor(const std::string& obj);  // "Enemy" for Mother, anything else for the player
};

}  // namespace hh::game
