#pragma once
// The scene's table of items: which hand anchor each item id sits at.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

// One record of the items database.
struct Database {
    std::string name;
    int id = 0;         // matches Item.itemID
    std::string obj;    // the item's prefab; carried, not used
    int handPosID = 0;  // index into Inventory.handsPos
    int obj_id = 0;     // carried, not used
};

class ItemsDatabase : public Component {
public:
    std::vector<Database> Items;
};

}  // namespace hh::game
