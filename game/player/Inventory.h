#pragma once
// The player's collected quest items and the one held. Every pick-up goes into an
// unbounded list in pick-up order; the current item is the one locks and doors are
// tried with. Collected items are hidden and shown as icons on the inventory panel; a
// key or the pills also move the quest on. The items database says at which hand
// anchor each item sits. Dropping or using up with nothing held is harmless; an item
// id without a record, or a record whose anchor is out of range, is logged with the
// item's path and the item is collected without a place in the hand.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class ItemsDatabase;
class QuestManager;

class Inventory : public Component {
public:
    std::vector<Ref<Object>> handsPos;   // hand anchors in front of the camera
    Ref<ItemsDatabase> database;
    int CurrentItemID = -1;              // id of the current item; -1 for none
    Ref<Object> CurrentItem;             // the current item, or none
    int itemCameraLayerID = 0;           // layer of an item in the hand
    int itemLayerID = 0;                 // layer an item goes back to in the world
    int currentHandPos = -1;             // handPosID of the current item's record
    Ref<Image> DropButton;               // disabled on creation, after a drop and a removal
    Ref<Object> invetoryPanel;
    Ref<Object> key_inv, sleeping_inv, cup_inv;
    Ref<QuestManager> quest;
    Ref<AudioSource> au;                 // plays inv_open_sound
    AssetRef<AudioClip> inv_open_sound;  // on every pick-up
    std::vector<Ref<Object>> collectedItems;  // pick-up order, no limit

    void awake() override;

    void AddItem(int ID, Object* ItemGO);       // collects it: listed, held, hidden, its icon shown
    void AddItem_Book(int ID, Object* ItemGO);  // puts it in the hand, visible, without collecting it
    void UseItem(Object* ItemGO);               // makes a collected item current
    void SelectItem(const std::string& itemName);  // makes the first collected item of that name current
    void RemoveItem();                          // uses up the current item: out of the list and destroyed
    void DropItem();                            // lets go of the current item; it stays hidden
    void PlayItemAnim(const std::string& animName);  // on the current hand anchor's animation player
    int GetDatabaseID(int id) const;            // index of the first record with that id, or -1
    void AfterPickingItem();                    // hides the current item, shows its icon and the panel
    void FallsAllInvetoryIcons();               // hides the panel and every icon

private:
    void holdInHand(Object& item, int ID);
};

}  // namespace hh::game
