/*
 * Passes the use of one door face on to its door, adding the side number that decides which way it
 * swings.
 */
#include "game/player/DoorSiders.h"

#include "game/player/Door.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {

void DoorSiders::InteractWithDoor(const std::string& obj) {
    if (!genDoor) {
        logWarn("game", "{}: door side without a door", object().path());
        return;
    }
    // The match is exact: other strings, "enemy" included, take the player's path and are held by
    // the locks.
    if (obj == "Enemy")
        genDoor->InteractEnemyDoor(doorSideID);
    else
        genDoor->InteractDoor(doorSideID);
}

HH_REGISTER_COMPONENT(DoorSiders) {
    c.field("doorSideID", &DoorSiders::doorSideID)
        .field("genDoor", &DoorSiders::genDoor)
        .method("InteractWithDoor", &DoorSiders::InteractWithDoor);
}

}  // namespace hh::game
