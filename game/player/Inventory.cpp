#include "game/player/Inventory.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace hh::game {

void Inventory::DropItem() {
    Object* item = CurrentItem.get();
    if (!item) return;
    item->setLayer(itemLayerID);
    CurrentItemID = -1;
    item->transform().setParent(nullptr);
    if (auto* body = item->getComponent<Rigidbody>()) body->isKinematic = false;
    std::erase_if(collectedItems, [item](const Ref<Object>& r) { return r.get() == item || !r; });
    CurrentItem.reset();
}

void Inventory::RemoveItem() {
    Object* item = CurrentItem.get();
    if (!item) return;
    std::erase_if(collectedItems, [item](const Ref<Object>& r) { return r.get() == item || !r; });
    world().destroy(*item);
    CurrentItemID = -1;
    CurrentItem.reset();
}

HH_REGISTER_COMPONENT(Inventory) {
    c.field("CurrentItemID", &Inventory::CurrentItemID)
        .field("CurrentItem", &Inventory::CurrentItem)
        .field("itemLayerID", &Inventory::itemLayerID)
        .field("collectedItems", &Inventory::collectedItems)
        .method("DropItem", &Inventory::DropItem)
        .method("RemoveItem", &Inventory::RemoveItem);
}

}  // namespace hh::game
