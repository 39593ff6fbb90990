#pragma once
// The player's collected items and the one held. Dropping with nothing held is
// harmless.

#include "game/PlatformTypes.h"

namespace hh::game {

class Inventory : public Component {
public:
    void DropItem();  // drops the held item, if any
};

}  // namespace hh::game
