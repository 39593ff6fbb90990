#pragma once
// A collectable quest item (a key, the sleeping pills, the cup, the main-door key). Its
// object also carries a rigid body. The interaction ray hands it to the inventory.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class Item : public Component {
public:
    int itemID = 0;                   // matches a record of the items database
    std::string itemName;             // "key", "pills", "cup" and "mainkey" have icons
    AssetRef<AudioClip> pickupSound;  // played once at the camera on pick-up
};

}  // namespace hh::game
