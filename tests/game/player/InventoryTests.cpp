// The inventory and the item uses of the interaction ray in their test room
// (tests/data/scenes/items_room.json): an eye looking +z at 1.5 m with a reach of 3,
// and a row of targets 2 m ahead at x = 0, 2, 4 … (the eye moves along x to aim): two
// storeroom keys (id 1), pills, the cup, the main key, an item without an icon, an item
// that is also a lock, the face of a door locked by key 1, a padlock for key 1 that
// plays the hand's "Turn" clip, an item id the database lacks and one whose record
// points past the two hand anchors.

#include "game/player/Door.h"
#include "game/player/Interact.h"
#include "game/player/Inventory.h"
#include "game/player/Item.h"
#include "game/player/Lock.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hh::game::test {
namespace {

constexpr float kStep = hh::test::kFixtureStep;

class ItemsRoom : public hh::test::SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        loadScene("items_room");
        inventory = find("Player").getComponent<Inventory>();
        storeroom = find("Store").getComponent<Door>();
        world.step(kStep);
    }
    // The eye aims at the target at x and presses "Interact".
    void pressAt(float x) {
        find("Eye").transform().setPosition({x, 1.5f, 0});
        world.step(kStep);
        Input::of(world).pressButton("Interact");
        world.step(kStep);
    }
    Object& target(const std::string& name) { return find(("Targets/" + name).c_str()); }
    std::vector<std::string> collected() const {
        std::vector<std::string> names;
        for (const Ref<Object>& o : inventory->collectedItems) names.push_back(o ? o->name() : "(gone)");
        return names;
    }
    std::string task() { return find("Canvas/Task").getComponent<Text>()->text; }
    std::vector<bool> icons() { return {active("Canvas/Inventory/Key"), active("Canvas/Inventory/Pills"), active("Canvas/Inventory/Cup")}; }

    Inventory* inventory = nullptr;
    Door* storeroom = nullptr;
};

struct PickCase {
    const char* name;
    float x;
    const char* target;
    std::vector<bool> icons;  // key, pills, cup
    const char* task;         // the quest line afterwards
    const char* anchor;       // the hand anchor it sits at, "" for none
    const char* logged;       // a warning that names the item, "" for none
};

class Collecting : public ItemsRoom, public ::testing::WithParamInterface<PickCase> {};

// A pick-up lists the item, makes it current, hides it at its hand anchor, shows its
// icon and the panel and moves the quest on by the item's name. Bad database data is
// logged with the item's path; the item is still collected, just not put in a hand.
TEST_P(Collecting, APickUpListsHidesAndShowsTheItemByItsName) {
    const PickCase& c = GetParam();
    LogCapture log;
    Object& item = target(c.target);
    pressAt(c.x);
    EXPECT_EQ(collected(), std::vector<std::string>{c.target});
    EXPECT_EQ(inventory->CurrentItem.get(), &item);
    EXPECT_EQ(inventory->CurrentItemID, item.getComponent<Item>()->itemID);
    EXPECT_FALSE(item.activeSelf());
    EXPECT_TRUE(item.getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(active("Canvas/Inventory"));
    EXPECT_EQ(icons(), c.icons);
    EXPECT_EQ(task(), c.task);
    if (*c.anchor) {
        Object& anchor = find(c.anchor);
        EXPECT_EQ(item.parent(), &anchor);
        EXPECT_NEAR(glm::length(item.transform().position() - anchor.transform().position()), 0.0f, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(item.transform().rotation(), anchor.transform().rotation())), 1.0f, 1e-4f);
        EXPECT_EQ(item.layer(), 2);
    } else {
        EXPECT_EQ(item.parent(), &find("Targets"));
        EXPECT_EQ(item.layer(), 0);
    }
    if (*c.logged) {
        EXPECT_TRUE(log.contains(std::string("Targets/") + c.target + c.logged)) << c.logged;
    }
    EXPECT_TRUE(log.contains(c.target));  // the list of names goes to the log
}

INSTANTIATE_TEST_SUITE_P(
    Inventory, Collecting,
    ::testing::Values(
        PickCase{"Key", 0, "KeyA", {true, false, false}, "Find Sleeping Pills", "Player/Hands/Hand0", ""},
        PickCase{"Pills", 4, "Pills", {false, true, false}, "Find MainGate Key", "Player/Hands/Hand1", ""},
        PickCase{"Cup", 6, "Cup", {false, false, true}, "Find Storeroom Key", "Player/Hands/Hand1", ""},
        PickCase{"MainKey", 8, "MainKey", {true, false, false}, "Add Pills in Father's Drinks", "Player/Hands/Hand0", ""},
        PickCase{"AnotherName", 10, "Comb", {false, false, false}, "Find Storeroom Key", "Player/Hands/Hand1", ""},
        PickCase{"IdNotInTheDatabase", 18, "Unlisted", {true, false, false}, "Find Sleeping Pills", "",
                 ": item id 8 has no record"},
        PickCase{"AnchorOutOfRange", 20, "Broken", {false, true, false}, "Find MainGate Key", "",
                 ": hand anchor 5 of item id 9 is not among"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ItemsRoom, AnObjectThatIsBothItemAndLockIsCollectedNotUnlocked) {
    const Lock& lock = *target("KeyOnALock").getComponent<Lock>();
    pressAt(0);  // key 1 in the hand: the lock would take it
    pressAt(12);
    EXPECT_EQ(collected(), (std::vector<std::string>{"KeyA", "KeyOnALock"}));
    EXPECT_FALSE(lock.isOpen);
    EXPECT_EQ(inventory->CurrentItemID, 6);
}

// Key, then pills: the pills are held, so the padlock for the key refuses, while the
// door finds the key in the list. Unlocking uses the key up and hides the whole panel,
// the pills' icon too; the door opens only with the next press.
TEST_F(ItemsRoom, TheDoorFindsItsKeyInTheListAndUnlockingHidesThePanel) {
    const Ref<Object> key = target("KeyA").ref();
    pressAt(0);
    pressAt(4);
    EXPECT_EQ(inventory->CurrentItemID, 2);
    pressAt(16);
    EXPECT_FALSE(target("Padlock").getComponent<Lock>()->isOpen);

    pressAt(14);
    EXPECT_FALSE(storeroom->locked);
    EXPECT_EQ(storeroom->state, 0);
    EXPECT_FALSE(key);  // used up
    EXPECT_EQ(collected(), std::vector<std::string>{"Pills"});
    EXPECT_EQ(inventory->CurrentItemID, -1);
    EXPECT_FALSE(inventory->CurrentItem);
    EXPECT_FALSE(active("Canvas/Inventory"));
    EXPECT_EQ(icons(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(active("Canvas/DoorUnlocked"));
    world.runFor(3.1f, kStep);
    EXPECT_FALSE(active("Canvas/DoorUnlocked"));

    pressAt(14);
    EXPECT_EQ(storeroom->state, 1);
    EXPECT_EQ(storeroom->animationDoor->playingClip(), "OpenA");
}

TEST_F(ItemsRoom, ALockedDoorWithoutItsKeyRefuses) {
    pressAt(4);  // only the pills
    pressAt(14);
    EXPECT_TRUE(storeroom->locked);
    EXPECT_EQ(storeroom->animationDoor->playingClip(), "TryOpen");
    EXPECT_EQ(find("Canvas/Info").getComponent<Text>()->text, "Door is Locked.");
    EXPECT_EQ(collected(), std::vector<std::string>{"Pills"});
}

struct KeyOrder {
    const char* name;
    float first, second;
    const char* used;
    const char* kept;
};

class TwoKeys : public ItemsRoom, public ::testing::WithParamInterface<KeyOrder> {};

TEST_P(TwoKeys, TheFirstKeyCollectedIsTheOneUsed) {
    const KeyOrder& c = GetParam();
    const Ref<Object> used = target(c.used).ref();
    pressAt(c.first);
    pressAt(c.second);
    pressAt(14);
    EXPECT_FALSE(storeroom->locked);
    EXPECT_FALSE(used);
    EXPECT_EQ(collected(), std::vector<std::string>{c.kept});
}

INSTANTIATE_TEST_SUITE_P(Inventory, TwoKeys,
                         ::testing::Values(KeyOrder{"AThenB", 0, 2, "KeyA", "KeyB"},
                                           KeyOrder{"BThenA", 2, 0, "KeyB", "KeyA"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Dropping lets go of the current item only: out of the list, out of the hand, under
// physics again, still hidden, icons as they were; then there is no current item even
// though the key remains, and further drops or removals do nothing.
TEST_F(ItemsRoom, DroppingReleasesOnlyTheCurrentItemWhichStaysHidden) {
    Image& drop = *find("Canvas/Drop").getComponent<Image>();
    EXPECT_FALSE(drop.enabled());  // from creation
    Object& pills = target("Pills");
    pressAt(0);
    pressAt(4);
    drop.setEnabled(true);
    inventory->DropItem();
    EXPECT_EQ(collected(), std::vector<std::string>{"KeyA"});
    EXPECT_EQ(inventory->CurrentItemID, -1);
    EXPECT_FALSE(inventory->CurrentItem);
    EXPECT_EQ(pills.parent(), nullptr);
    EXPECT_EQ(pills.layer(), 0);
    EXPECT_FALSE(pills.getComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(pills.activeSelf());
    EXPECT_FALSE(drop.enabled());
    EXPECT_EQ(icons(), (std::vector<bool>{true, true, false}));

    inventory->DropItem();
    inventory->RemoveItem();
    world.step(kStep);
    EXPECT_EQ(collected(), std::vector<std::string>{"KeyA"});
    EXPECT_TRUE(active("Canvas/Inventory"));
}

// An icon's button selects a collected item by its name; the one held before stays
// collected. A name nothing collected carries changes nothing.
TEST_F(ItemsRoom, SelectingByNameMakesTheFirstCollectedItemOfThatNameCurrent) {
    struct Case { const char* name; int id; const char* current; };
    pressAt(0);  // KeyA
    pressAt(4);  // Pills
    pressAt(8);  // MainKey
    for (const Case& c : {Case{"pills", 2, "Pills"}, Case{"key", 1, "KeyA"}, Case{"mainkey", 3, "MainKey"},
                          Case{"cup", 3, "MainKey"}, Case{"", 3, "MainKey"}}) {
        inventory->SelectItem(c.name);
        EXPECT_EQ(inventory->CurrentItemID, c.id) << c.name;
        ASSERT_TRUE(inventory->CurrentItem) << c.name;
        EXPECT_EQ(inventory->CurrentItem->name(), c.current) << c.name;
    }
    EXPECT_EQ(collected(), (std::vector<std::string>{"KeyA", "Pills", "MainKey"}));
}

TEST_F(ItemsRoom, UsingAnItemMakesItCurrentAndRemovingItDestroysItAndHidesTheIcons) {
    const Ref<Object> key = target("KeyA").ref();
    pressAt(0);
    pressAt(6);
    inventory->UseItem(key.get());
    EXPECT_EQ(inventory->CurrentItemID, 1);
    inventory->RemoveItem();
    world.step(kStep);
    EXPECT_FALSE(key);
    EXPECT_EQ(collected(), std::vector<std::string>{"Cup"});
    EXPECT_FALSE(active("Canvas/Inventory"));
    EXPECT_EQ(icons(), (std::vector<bool>{false, false, false}));
}

// The padlock plays its clip on the hand anchor of the held key; with the anchor out
// of range the clip is logged and skipped.
TEST_F(ItemsRoom, ALockPlaysTheItemClipOnTheCurrentHandAnchor) {
    Animation& hand = *find("Player/Hands/Hand0").getComponent<Animation>();
    pressAt(0);
    pressAt(16);
    EXPECT_TRUE(target("Padlock").getComponent<Lock>()->isOpen);
    EXPECT_EQ(hand.playingClip(), "Turn");

    LogCapture log;
    pressAt(20);  // its record points at anchor 5
    inventory->PlayItemAnim("Turn");
    EXPECT_TRUE(log.contains("Player: no hand anchor 5 to play 'Turn' on"));
    inventory->currentHandPos = 1;  // an anchor without an animation player
    inventory->PlayItemAnim("Turn");
    EXPECT_TRUE(log.contains("Player/Hands/Hand1: the hand anchor has no animation player"));
}

// The book goes into the hand and stays visible, without being collected.
TEST_F(ItemsRoom, ABookIsHeldVisibleWithoutBeingCollected) {
    Object& book = target("KeyB");
    inventory->AddItem_Book(1, &book);
    EXPECT_EQ(inventory->CurrentItemID, 1);
    EXPECT_EQ(inventory->CurrentItem.get(), &book);
    EXPECT_EQ(book.parent(), &find("Player/Hands/Hand0"));
    EXPECT_EQ(book.layer(), 2);
    EXPECT_TRUE(book.activeSelf());
    EXPECT_FALSE(book.getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(collected().empty());
    EXPECT_FALSE(active("Canvas/Inventory"));
}

}  // namespace
}  // namespace hh::game::test
