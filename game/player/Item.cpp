/*
 * Registers the item's data; the inventory reads its id and name from the component.
 */
#include "game/player/Item.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Registry.h"

namespace hh::game {

HH_REGISTER_COMPONENT(Item) {
    c.field("itemID", &Item::itemID).field("itemName", &Item::itemName).field("pickupSound", &Item::pickupSound);
}

}  // namespace hh::game
