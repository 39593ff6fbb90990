#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace hh::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class InputKit : public ::testing::Test {
protected:
    World world{WorldConfig{HH_TEST_DATA}};
    Input& input = Input::of(world);
};

TEST_F(InputKit, MadeOnceOnFirstUse) { EXPECT_EQ(&Input::of(world), &input); }

TEST_F(InputKit, ScriptedPressIsDownInExactlyOneFrame) {
    input.pressButton("Interact");
    EXPECT_FALSE(input.getButtonDown("Interact"));  // takes effect when the next frame begins
    world.step(kStep);
    EXPECT_TRUE(input.getButtonDown("Interact"));
    EXPECT_TRUE(input.getButton("Interact"));
    EXPECT_FALSE(input.getButtonDown("Jump"));
    world.step(kStep);
    EXPECT_FALSE(input.getButtonDown("Interact"));
    EXPECT_FALSE(input.getButton("Interact"));
    EXPECT_TRUE(input.getButtonUp("Interact"));
    world.step(kStep);
    EXPECT_FALSE(input.getButtonUp("Interact"));
}

TEST_F(InputKit, TwoPressesBeforeAFrameAreOnePress) {
    input.pressButton("Crouch");
    input.pressButton("Crouch");
    world.step(kStep);
    EXPECT_TRUE(input.getButtonDown("Crouch"));
    world.step(kStep);
    EXPECT_FALSE(input.getButtonDown("Crouch"));
}

TEST_F(InputKit, HeldButtonIsDownOnceAndUpOnRelease) {
    input.setButtonHeld("Jump", true);
    world.step(kStep);
    EXPECT_TRUE(input.getButtonDown("Jump"));
    for (int i = 0; i < 5; ++i) {
        world.step(kStep);
        EXPECT_FALSE(input.getButtonDown("Jump"));
        EXPECT_TRUE(input.getButton("Jump"));
    }
    input.setButtonHeld("Jump", false);
    world.step(kStep);
    EXPECT_TRUE(input.getButtonUp("Jump"));
    EXPECT_FALSE(input.getButton("Jump"));
}

TEST_F(InputKit, HeldAxisPersistsUntilSetAgain) {
    EXPECT_EQ(input.getAxis("Horizontal"), 0);
    input.setAxis("Horizontal", 0.75f);
    input.setAxis("Mouse X", -2.5f);
    for (int i = 0; i < 10; ++i) world.step(kStep);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.75f);
    EXPECT_EQ(input.getAxis("Mouse X"), -2.5f);
    EXPECT_EQ(input.getAxis("Vertical"), 0);
    input.setAxis("Horizontal", 0);
    world.step(kStep);
    EXPECT_EQ(input.getAxis("Horizontal"), 0);
}

TEST_F(InputKit, ClearReleasesEverythingIncludingWhatIsNotYetApplied) {
    input.setAxis("Vertical", 1);
    input.setButtonHeld("Drop", true);
    world.step(kStep);
    input.setAxis("Horizontal", -1);  // set but not applied yet
    input.setButtonHeld("Unhide", true);
    input.pressButton("Interact");
    input.clear();
    world.step(kStep);
    EXPECT_EQ(input.getAxis("Vertical"), 0);
    EXPECT_EQ(input.getAxis("Horizontal"), 0);
    EXPECT_FALSE(input.getButton("Drop"));
    EXPECT_TRUE(input.getButtonUp("Drop"));
    EXPECT_FALSE(input.getButton("Unhide"));
    EXPECT_FALSE(input.getButtonDown("Interact"));
}

TEST_F(InputKit, PointerVisibilityAndLock) {
    EXPECT_TRUE(input.pointerVisible());
    EXPECT_FALSE(input.pointerLocked());
    input.setPointerVisible(false);
    input.setPointerLocked(true);
    world.step(kStep);
    EXPECT_FALSE(input.pointerVisible());
    EXPECT_TRUE(input.pointerLocked());
}

}  // namespace
}  // namespace hh::test
