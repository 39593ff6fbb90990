// Doors and their faces, as the player and Mother use them, in Mother's test house:
// door A at x = -10 (face 0), door B at x = -14 (face 1), each face at z = 0 on layer 10,
// clips 0.3 s long.

#include "tests/game/characters/MotherHouse.h"

#include <algorithm>

namespace hh::game::test {
namespace {

class Doors : public MotherHouse {
protected:
    void SetUp() override {
        MotherHouse::SetUp();
        load();
        holdMother(kAway);
        doorA = find("Doors/DoorA").getComponent<Door>();
        doorB = find("Doors/DoorB").getComponent<Door>();
        faceA = find("Doors/DoorA/Front").getComponent<DoorSiders>();
        faceB = find("Doors/DoorB/Front").getComponent<DoorSiders>();
    }
    // Half a metre before a face her low door ray (1 below her head, 0.5 long) reaches it.
    void motherBefore(const Door& door, float gap = 0.5f) {
        holdMother(door.transform().position() + Vec3(0, 0.9f, -gap));
    }
    bool listed(const DoorSiders* face) const {
        return std::any_of(mother->opendoors.begin(), mother->opendoors.end(),
                           [&](const Ref<DoorSiders>& d) { return d.get() == face; });
    }
    static std::string clip(const Door& door) { return door.animationDoor->playingClip(); }

    static constexpr Vec3 kAway{-12, 0.9f, -3};
    Door* doorA = nullptr;
    Door* doorB = nullptr;
    DoorSiders* faceA = nullptr;
    DoorSiders* faceB = nullptr;
};

struct SwingCase {
    const char* name;
    int openSide;
    int closeSide;
    int openState;
    const char* openClip;
    const char* closeClip;
};

class DoorSwing : public Doors, public ::testing::WithParamInterface<SwingCase> {
protected:
    void SetUp() override {
        Doors::SetUp();
        Object& back = world.createObject("Back");
        back.transform().setParent(&doorA->transform(), false);
        backA = back.addComponent<DoorSiders>();
        backA->doorSideID = 1;
        backA->genDoor = doorA;
    }
    DoorSiders& face(int side) { return side == 0 ? *faceA : *backA; }
    DoorSiders* backA = nullptr;
};

// The close clip follows the way the door was opened, not the face it is closed from.
TEST_P(DoorSwing, OpensTowardTheFaceUsedAndClosesTheWayItOpened) {
    const SwingCase& c = GetParam();
    face(c.openSide).InteractWithDoor("Player");
    EXPECT_EQ(doorA->state, c.openState);
    EXPECT_EQ(clip(*doorA), c.openClip);
    face(c.closeSide).InteractWithDoor("Player");  // still swinging: ignored
    EXPECT_EQ(doorA->state, c.openState);
    world.runFor(0.4f, kStep);
    face(c.closeSide).InteractWithDoor("Player");
    EXPECT_EQ(doorA->state, 0);
    EXPECT_EQ(clip(*doorA), c.closeClip);
}

INSTANTIATE_TEST_SUITE_P(Door, DoorSwing,
                         ::testing::Values(SwingCase{"FrontThenBack", 0, 1, 1, "OpenA", "CloseA"},
                                           SwingCase{"BackThenFront", 1, 0, 2, "OpenB", "CloseB"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct TwoDoorsCase {
    const char* name;
    float secondAfter;
};

class MotherTwoDoors : public Doors, public ::testing::WithParamInterface<TwoDoorsCase> {};

// Her first pending close shuts every door she opened so far and cancels the others.
TEST_P(MotherTwoDoors, BothCloseTwoSecondsAfterTheFirstOpening) {
    const float secondAfter = GetParam().secondAfter;
    motherBefore(*doorA);
    world.step(kStep);
    ASSERT_EQ(doorA->state, 1);
    EXPECT_TRUE(listed(faceA));
    holdMother(kAway);
    world.runFor(secondAfter - kStep, kStep);

    motherBefore(*doorB);
    world.step(kStep);
    ASSERT_EQ(doorB->state, 2);  // face 1 opens the B way
    EXPECT_TRUE(listed(faceB));
    holdMother(kAway);

    const float closed = stepUntil([&] { return doorA->state == 0; }, 3);
    EXPECT_NEAR(closed + secondAfter, 2, 1e-4f);
    EXPECT_EQ(doorB->state, 0);
    EXPECT_TRUE(mother->opendoors.empty());
    EXPECT_FALSE(mother->isInvoking("closedoor"));
    world.runFor(secondAfter + 0.5f, kStep);  // past the second opening's own 2 s
    EXPECT_EQ(doorA->state, 0);
    EXPECT_EQ(doorB->state, 0);
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherTwoDoors,
                         ::testing::Values(TwoDoorsCase{"OneAndAHalfSecondsApart", 1.5f},
                                           TwoDoorsCase{"HalfASecondApart", 0.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Doors, MotherOpensAgainADoorThePlayerClosedAfterHer) {
    motherBefore(*doorA);
    world.step(kStep);
    holdMother(kAway);
    world.runFor(1, kStep);
    faceA->InteractWithDoor("Player");
    ASSERT_EQ(doorA->state, 0);
    world.runFor(1, kStep);
    EXPECT_EQ(doorA->state, 1);
    EXPECT_EQ(clip(*doorA), "OpenA");
}

struct LockedCase {
    const char* name;
    bool byDoorCheck;  // else by her door ray of every frame
    bool lockedAfter;
    bool listed;
};

class MotherLockedDoor : public Doors, public ::testing::WithParamInterface<LockedCase> {};

// Her frame's door ray opens a locked door and leaves it locked for the player; the
// DoorCheck of animation events unlocks it first.
TEST_P(MotherLockedDoor, OpensALockedDoor) {
    const LockedCase& c = GetParam();
    doorA->locked = true;
    if (c.byDoorCheck) {
        motherBefore(*doorA, 0.8f);  // beyond the frame's ray, within DoorCheck's
        world.step(kStep);
        ASSERT_EQ(doorA->state, 0);
        mother->DoorCheck();
    } else {
        motherBefore(*doorA);
        world.step(kStep);
    }
    EXPECT_EQ(doorA->state, 1);
    EXPECT_EQ(doorA->locked, c.lockedAfter);
    EXPECT_EQ(listed(faceA), c.listed);
    EXPECT_EQ(mother->isInvoking("closedoor"), c.listed);

    holdMother(kAway);
    world.runFor(0.5f, kStep);
    faceA->InteractWithDoor("Player");
    EXPECT_EQ(doorA->state, c.lockedAfter ? 1 : 0);
    EXPECT_EQ(clip(*doorA), c.lockedAfter ? "TryOpen" : "CloseA");
    if (c.lockedAfter) {  // she closes it again, and it still refuses the player
        world.runFor(2, kStep);
        EXPECT_EQ(doorA->state, 0);
        faceA->InteractWithDoor("Player");
        EXPECT_EQ(doorA->state, 0);
        EXPECT_TRUE(doorA->locked);
    }
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherLockedDoor,
                         ::testing::Values(LockedCase{"ByHerDoorRay", false, true, true},
                                           LockedCase{"ByDoorCheck", true, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::game::test
