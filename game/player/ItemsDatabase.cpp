/*
 * Registers the record type and the list holding it; list order decides which of two equal ids
 * Inventory::GetDatabaseID finds.
 */
#include "game/player/ItemsDatabase.h"

#include "platform/core/Registry.h"

namespace hh::game {

HH_REGISTER_STRUCT(Database) {
    c.field("name", &Database::name)
        .field("id", &Database::id)
        .field("obj", &Database::obj)
        .field("handPosID", &Database::handPosID)
        .field("obj_id", &Database::obj_id);
}

HH_REGISTER_COMPONENT(ItemsDatabase) { c.field("Items", &ItemsDatabase::Items); }

}  // namespace hh::game
