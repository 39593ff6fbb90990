#pragma once
// The player's collected items and the one held. Dropping with nothing held is
// harmless. For now only the held item, its release and its use on a lock; collecting,
// icons and the item database come with the full inventory.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class Inventory : public Component {
public:
    int CurrentItemID = -1;              // id of the held item; -1 for none
    Ref<Object> CurrentItem;             // the held item, or none
    int itemLayerID = 0;                 // layer an item goes back to in the world
    std::vector<Ref<Object>> collectedItems;

    void DropItem();    // drops the held item, if any
    void RemoveItem();  // uses up the held item, if any: out of the list and destroyed
};

}  // namespace hh::game
