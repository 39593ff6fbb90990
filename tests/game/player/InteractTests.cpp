// The interaction ray in its test room (tests/data/scenes/interact_room.json): an eye
// looking +z at 1.5 m with a reach of 3 on layers 0 and 9, and a row of targets 2 m
// ahead at x = 0, 2, 4 … (the eye moves along x to aim). The shed door at x = 30 has
// two padlocks (Padlock, item 7, used up; Padlock2, item 3), a kinematic body and a
// hinge of ±90°.

#include "game/flow/QuestManager.h"
#include "game/player/Door.h"
#include "game/player/DoorSiders.h"
#include "game/player/Interact.h"
#include "game/player/Inventory.h"
#include "game/player/Lock.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh::game::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class InteractRoom : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadNow("interact_room", LoadMode::Single, &errors)) << errors.front();
        interact = find("Eye").getComponent<Interact>();
        inventory = find("Player").getComponent<Inventory>();
        shed = find("Shed").getComponent<Door>();
        world.step(kStep);
    }
    Object& find(const std::string& path) {
        Object* o = world.scenes().activeScene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : world.createObject("missing " + path);
    }
    Lock& lock(const std::string& name) { return *find("Targets/" + name).getComponent<Lock>(); }
    void aimAt(float x) {
        find("Eye").transform().setPosition({x, 1.5f, 0});
        world.step(kStep);
    }
    void press() {
        Input::of(world).pressButton("Interact");
        world.step(kStep);
    }
    void pressAt(float x) {
        aimAt(x);
        press();
    }
    void hold(const char* key, int id) {
        inventory->CurrentItem = &find(std::string("Player/") + key);
        inventory->CurrentItemID = id;
        inventory->collectedItems.push_back(inventory->CurrentItem);
    }
    Color pointer() { return find("Canvas/Pointer").getComponent<Image>()->color; }
    bool buttonShown() { return find("Canvas/InteractButton").activeSelf(); }
    std::string info() { return find("Canvas/Info").getComponent<Text>()->text; }

    World world{WorldConfig{HH_TEST_DATA}};
    Interact* interact = nullptr;
    Inventory* inventory = nullptr;
    Door* shed = nullptr;
};

struct AimCase {
    const char* name;
    float x;
    bool usable;
};

class Aiming : public InteractRoom, public ::testing::WithParamInterface<AimCase> {};

// Out of reach, on a layer outside the mask, hidden behind an untagged collider or
// nothing at all: the white pointer and no button.
TEST_P(Aiming, ThePointerTurnsGreenAndTheButtonShowsOnlyOnAUsableObject) {
    aimAt(0);  // from a usable object, so that white shows a change
    world.runFor(2, kStep);
    ASSERT_EQ(pointer(), colors::green);
    ASSERT_TRUE(buttonShown());
    aimAt(GetParam().x);
    world.runFor(2, kStep);
    EXPECT_EQ(pointer(), GetParam().usable ? colors::green : colors::white);
    EXPECT_EQ(buttonShown(), GetParam().usable);
    EXPECT_EQ(interact->RayCastCheck() != nullptr, GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(Interact, Aiming,
                         ::testing::Values(AimCase{"LockInsideItsBody", 2, true}, AimCase{"DoorFaceOnLayer9", 12, true},
                                           AimCase{"BeyondReach", 6, false}, AimCase{"OnAnotherLayer", 8, false},
                                           AimCase{"BehindAnUntaggedCollider", 10, false},
                                           AimCase{"Nothing", 40, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(InteractRoom, TheGreenTakesOneAndAHalfSecondsAndWhiteHalfASecond) {
    aimAt(0);
    world.runFor(0.75f, kStep);
    EXPECT_GT(pointer().r, 0.01f);  // still on the way to green
    world.runFor(0.8f, kStep);
    EXPECT_EQ(pointer(), colors::green);
    aimAt(40);
    world.runFor(0.55f, kStep);
    EXPECT_EQ(pointer(), colors::white);
}

TEST_F(InteractRoom, NothingIsUsedWithoutAPressOrWhenThePressFindsNothingUsable) {
    hold("Key7", 7);
    aimAt(2);
    world.runFor(1, kStep);
    EXPECT_FALSE(lock("Padlock").isOpen);
    pressAt(10);  // the switch behind the blocker
    EXPECT_FALSE(find("Lamp").activeSelf());
}

struct UseCase {
    const char* name;
    float x;
    int held;  // item id in the hand, -1 for none
    bool lampLit;
    const char* lockOpened;  // target whose lock opens, or ""
};

class Dispatch : public InteractRoom, public ::testing::WithParamInterface<UseCase> {};

// The first use the target carries decides, even when that use then refuses.
TEST_P(Dispatch, ThePressGoesToTheFirstUseTheTargetCarries) {
    const UseCase& c = GetParam();
    if (c.held >= 0) hold(c.held == 7 ? "Key7" : "Key3", c.held);
    pressAt(c.x);
    EXPECT_EQ(find("Lamp").activeSelf(), c.lampLit);
    for (const char* name : {"Switch", "Padlock", "LockedFace", "Padlock2"})
        EXPECT_EQ(lock(name).isOpen, std::string(c.lockOpened) == name) << name;
    EXPECT_EQ(shed->animationDoor->playingClip(), "");  // nothing reached the door
    EXPECT_EQ(shed->state, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Interact, Dispatch,
    ::testing::Values(UseCase{"EventBeforeLock", 0, 7, true, ""}, UseCase{"LockWithItsItem", 2, 7, false, "Padlock"},
                      UseCase{"LockWithAnotherItem", 2, 3, false, ""}, UseCase{"LockWithEmptyHands", 2, -1, false, ""},
                      UseCase{"RefusingLockBeforeDoor", 4, 3, false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(InteractRoom, AnOpenedLockUsesUpTheItemDropsAndPressesAgainAreIgnored) {
    hold("Key7", 7);
    const Ref<Object> key = inventory->CurrentItem;
    pressAt(2);
    EXPECT_EQ(inventory->CurrentItemID, -1);
    EXPECT_FALSE(inventory->CurrentItem);
    EXPECT_TRUE(inventory->collectedItems.empty());
    EXPECT_FALSE(key);  // destroyed
    EXPECT_EQ(shed->locksCount, 1);
    const float y = find("Targets/Padlock").transform().position().y;
    world.runFor(0.5f, kStep);
    EXPECT_LT(find("Targets/Padlock").transform().position().y, y - 0.5f);  // it falls
    hold("Key3", 7);  // another item of the same id: the open lock ignores it
    aimAt(2);
    EXPECT_EQ(shed->locksCount, 1);
}

TEST_F(InteractRoom, ADoorWithTwoLocksRefusesAfterTheFirstAndSwingsFreeAfterTheSecond) {
    Rigidbody& body = *shed->getComponent<Rigidbody>();
    HingeJoint& hinge = *shed->getComponent<HingeJoint>();
    hold("Key7", 7);
    pressAt(2);
    ASSERT_TRUE(lock("Padlock").isOpen);
    EXPECT_TRUE(body.isKinematic);

    pressAt(12);  // the door's face
    EXPECT_EQ(info(), "Door is Locked.");
    EXPECT_EQ(shed->animationDoor->playingClip(), "TryOpen");
    EXPECT_EQ(shed->state, 0);

    hold("Key3", 3);
    pressAt(16);
    ASSERT_TRUE(lock("Padlock2").isOpen);
    EXPECT_EQ(shed->locksCount, 0);
    EXPECT_FALSE(body.isKinematic);
    world.step(kStep);
    EXPECT_TRUE(hinge.holding());
    body.setAngularVelocity({0, 4, 0});
    world.runFor(1.5f, kStep);
    EXPECT_NEAR(hinge.angle(), 90.0f, 4.0f);  // stopped by its limit
    EXPECT_NEAR(glm::length(shed->transform().position() - Vec3(30, 0, 0)), 0.0f, 0.02f);
}

TEST_F(InteractRoom, BadSceneDataIsLoggedWithThePathAndSkipped) {
    LogCapture log;
    pressAt(14);  // a face without its door
    EXPECT_TRUE(log.contains("Targets/Orphan: door side without a door"));

    world.destroy(find("Shed"));
    world.step(kStep);
    hold("Key7", 7);
    pressAt(2);  // a lock whose door is gone
    EXPECT_TRUE(lock("Padlock").isOpen);
    EXPECT_TRUE(log.contains("Targets/Padlock: the door of this lock is gone"));
}

TEST_F(InteractRoom, ThrowingWithEmptyHandsSaysSoAndHidesTheThrowButton) {
    LogCapture log;
    interact->Throw_Objects();
    EXPECT_TRUE(log.contains("Picked Item Is null"));
    EXPECT_FALSE(find("Canvas/Throw").activeSelf());
}

TEST_F(InteractRoom, CarryingSomethingShowsTheThrowHintInsteadOfTheButton) {
    aimAt(40);
    interact->ItemPiked = &find("Lamp");
    aimAt(0);
    EXPECT_EQ(info(), "Throw the object you're holding to grab another.");
    EXPECT_FALSE(buttonShown());
}

}  // namespace
}  // namespace hh::game::test
