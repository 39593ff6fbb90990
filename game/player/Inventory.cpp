/*
 * A collected pick-up runs through one chain: AddItem lists the object, makes it current, seats it
 * at a hand anchor and ends in AfterPickingItem, which hides it and brings up its icon.
 * AddItem_Book stops after the seating, so its object stays out of the list. The methods share
 * CurrentItem and CurrentItemID: UseItem replaces them, while RemoveItem and DropItem clear them
 * and take the object off the list. An item's name and id come from its Item component, its anchor
 * from the database record.
 */
#include "game/player/Inventory.h"

#include "game/flow/QuestManager.h"
#include "game/player/Item.h"
#include "game/player/ItemsDatabase.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace hh::game {

namespace {
// Scene references may be left unassigned, so a missing icon or panel is skipped.
void show(const Ref<Object>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void Inventory::awake() {
    if (DropButton) DropButton->setEnabled(false);
    // Replaces whatever id the registered field was given, so play starts with none.
    CurrentItemID = -1;
}

void Inventory::AddItem(int ID, Object* ItemGO) {
    if (!ItemGO) {
        logWarn("game", "{}: no item to collect (id {})", object().path(), ID);
        return;
    }
    collectedItems.push_back(ItemGO->ref());
    UseItem(ItemGO);
    for (const Ref<Object>& o : collectedItems)
        if (o) logInfo("game", "{}", o->name());
    // Set again here because UseItem refuses an object without an Item. The caller's ID also wins
    // over the component's itemID.
    CurrentItem = ItemGO;
    CurrentItemID = ID;
    // A kinematic body is not moved by gravity or contacts, so it keeps its place on the anchor it
    // is parented to next. DropItem turns this off again.
    if (auto* body = ItemGO->getComponent<Rigidbody>()) body->isKinematic = true;
    holdInHand(*ItemGO, ID);
    AfterPickingItem();
}

void Inventory::AddItem_Book(int ID, Object* ItemGO) {
    if (!ItemGO) {
        logWarn("game", "{}: no object to hold (id {})", object().path(), ID);
        return;
    }
    // The list is left alone, but RemoveItem and DropItem still act on this object because they go
    // by CurrentItem.
    CurrentItemID = ID;
    CurrentItem = ItemGO;
    holdInHand(*ItemGO, ID);
}

// Steps 4 and 5 of a pick-up: the record gives the anchor; the item sits at it with the
// anchor's rotation on the camera's layer. Bad data leaves the item where it is.
void Inventory::holdInHand(Object& item, int ID) {
    const int record = GetDatabaseID(ID);
    if (record < 0) {
        // Clearing the index keeps PlayItemAnim from playing on the previous item's anchor.
        currentHandPos = -1;
        logWarn("game", "{}: item id {} has no record in the items database", item.path(), ID);
        return;
    }
    // Stored before the range check, so the warning can name it. With three anchors, a handPosID
    // of 3 fails the test 3 < 3 and gives no anchor; the item then keeps its parent, position and
    // layer.
    currentHandPos = database->Items[static_cast<std::size_t>(record)].handPosID;
    Object* anchor = currentHandPos >= 0 && currentHandPos < static_cast<int>(handsPos.size())
                         ? handsPos[static_cast<std::size_t>(currentHandPos)].get()
                         : nullptr;
    if (!anchor) {
        logWarn("game", "{}: hand anchor {} of item id {} is not among the inventory's {} anchors", item.path(),
                currentHandPos, ID, handsPos.size());
        return;
    }
    // The parent comes first: the zero position below is local to the anchor and would otherwise
    // be measured from the old parent.
    item.transform().setParent(&anchor->transform());
    item.transform().setLocalPosition({0, 0, 0});
    item.transform().setRotation(anchor->transform().rotation());
    item.setLayer(itemCameraLayerID);
}

// Chooses by the exact, case-sensitive itemName: "key" shows the key icon and passes 1 to the
// quest, "pills" passes 2, and "mainkey" reuses the key icon and passes 3. A "cup" has an icon but
// no quest call. Another name, or an object without an Item, shows the panel without switching on
// an icon.
void Inventory::AfterPickingItem() {
    Object* item = CurrentItem.get();
    if (!item) return;
    item->setActive(false);
    if (au && inv_open_sound) au->playOneShot(inv_open_sound);
    const Item* data = item->getComponent<Item>();
    const std::string name = data ? data->itemName : std::string();
    QuestManager* q = quest.get();
    if (name == "key") {
        show(key_inv, true);
        if (q) q->CurrentQuest(1);
    } else if (name == "pills") {
        show(sleeping_inv, true);
        if (q) q->CurrentQuest(2);
    } else if (name == "cup") {
        show(cup_inv, true);
    } else if (name == "mainkey") {
        show(key_inv, true);
        if (q) q->CurrentQuest(3);
    }
    show(invetoryPanel, true);
}

void Inventory::UseItem(Object* ItemGO) {
    const Item* data = ItemGO ? ItemGO->getComponent<Item>() : nullptr;
    // A refused object leaves the previous current item and its id in place.
    if (!data) {
        logWarn("game", "{}: only a collected item can be held", ItemGO ? ItemGO->path() : object().path());
        return;
    }
    CurrentItem = ItemGO;
    CurrentItemID = data->itemID;
}

// An inventory icon's button: the item held before stays collected.
void Inventory::SelectItem(const std::string& itemName) {
    // Searches in pick-up order, so of two items named "key" the earlier one is chosen. Empty
    // references are passed over, and without a match the current item stays as it was.
    for (const Ref<Object>& collected : collectedItems)
        if (const Item* data = collected ? collected->getComponent<Item>() : nullptr; data && data->itemName == itemName) {
            UseItem(collected.get());
            return;
        }
    logInfo("game", "{}: no collected item named \"{}\"", object().path(), itemName);
}

void Inventory::RemoveItem() {
    Object* item = CurrentItem.get();
    if (!item) return;
    // Unlisted before it is destroyed, so the list keeps no reference to it. The same pass takes
    // out a second entry for the object and references that have gone empty.
    std::erase_if(collectedItems, [item](const Ref<Object>& r) { return r.get() == item || !r; });
    world().destroy(*item);
    CurrentItemID = -1;
    if (DropButton) DropButton->setEnabled(false);
    CurrentItem.reset();
    FallsAllInvetoryIcons();
}

void Inventory::DropItem() {
    Object* item = CurrentItem.get();
    if (!item) return;
    // Reverses the pick-up: the world layer, no parent, and a body that physics can move again.
    // Unlike in RemoveItem, the object itself survives.
    item->setLayer(itemLayerID);
    CurrentItemID = -1;
    item->transform().setParent(nullptr);
    if (auto* body = item->getComponent<Rigidbody>()) body->isKinematic = false;
    std::erase_if(collectedItems, [item](const Ref<Object>& r) { return r.get() == item || !r; });
    if (DropButton) DropButton->setEnabled(false);
    CurrentItem.reset();
}

void Inventory::PlayItemAnim(const std::string& animName) {
    // The lower bound is tested before the cast, because -1 as std::size_t would become a huge
    // index. An unassigned anchor ends in the same warning as an index out of range.
    Object* anchor = currentHandPos >= 0 && currentHandPos < static_cast<int>(handsPos.size())
                         ? handsPos[static_cast<std::size_t>(currentHandPos)].get()
                         : nullptr;
    if (!anchor) {
        logWarn("game", "{}: no hand anchor {} to play '{}' on", object().path(), currentHandPos, animName);
        return;
    }
    if (auto* player = anchor->getComponent<Animation>())
        player->play(animName);
    else
        logWarn("game", "{}: the hand anchor has no animation player for '{}'", anchor->path(), animName);
}

// Returns a position in the list, not an id: with records 10, 20 and 30, a search for 20 gives 1.
// A missing database gives the same -1 as a missing record, so callers need one test.
int Inventory::GetDatabaseID(int id) const {
    if (!database) return -1;
    const auto& items = database->Items;
    auto it = std::find_if(items.begin(), items.end(), [id](const Database& r) { return r.id == id; });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void Inventory::FallsAllInvetoryIcons() {
    show(invetoryPanel, false);
    show(key_inv, false);
    show(sleeping_inv, false);
    show(cup_inv, false);
}

// The strings are separate from the C++ names, so renaming a member does not rename its registered
// entry.
HH_REGISTER_COMPONENT(Inventory) {
    c.field("handsPos", &Inventory::handsPos)
        .field("database", &Inventory::database)
        .field("CurrentItemID", &Inventory::CurrentItemID)
        .field("CurrentItem", &Inventory::CurrentItem)
        .field("itemCameraLayerID", &Inventory::itemCameraLayerID)
        .field("itemLayerID", &Inventory::itemLayerID)
        .field("currentHandPos", &Inventory::currentHandPos)
        .field("DropButton", &Inventory::DropButton)
        .field("invetoryPanel", &Inventory::invetoryPanel)
        .field("key_inv", &Inventory::key_inv)
        .field("sleeping_inv", &Inventory::sleeping_inv)
        .field("cup_inv", &Inventory::cup_inv)
        .field("quest", &Inventory::quest)
        .field("au", &Inventory::au)
        .field("inv_open_sound", &Inventory::inv_open_sound)
        .field("collectedItems", &Inventory::collectedItems)
        .method("UseItem", &Inventory::UseItem)
        .method("SelectItem", &Inventory::SelectItem)
        .method("RemoveItem", &Inventory::RemoveItem)
        .method("DropItem", &Inventory::DropItem)
        .method("PlayItemAnim", &Inventory::PlayItemAnim)
        .method("AfterPickingItem", &Inventory::AfterPickingItem)
        .method("FallsAllInvetoryIcons", &Inventory::FallsAllInvetoryIcons);
}

}  // namespace hh::game
