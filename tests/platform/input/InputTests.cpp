/*
 * Scripts buttons, axes and the pointer on a World's Input and checks what it reports. The button
 * and axis tests share a rhythm: a call between frames queues a change, the next world.step takes
 * it up, and the getters then describe that frame. The last tests load scenes through the same
 * World, to see what a load does to the pointer and how InputEvent components answer a press while
 * they switch objects on and off.
 */
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class InputKit : public ::testing::Test {
protected:
    // Must stay declared before input, whose initialiser uses it: members are built in declaration
    // order.
    World world{WorldConfig{HH_TEST_DATA}};
    Input& input = Input::of(world);
};

TEST_F(InputKit, MadeOnceOnFirstUse) { EXPECT_EQ(&Input::of(world), &input); }

// One press gives down and held in frame 1, up in frame 2 and nothing in frame 3, without a
// release call.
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

// Presses are not counted: if the second were kept for later, the button would be down again in
// the second frame.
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
    // Down marks the change and getButton the state, so five more held frames report the second
    // without the first.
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
    // Comes back as -2.5, so this axis is not clamped to the range -1 to 1. Both values are exact
    // in binary, so they can be compared with EXPECT_EQ.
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
    // Drop was held in the last frame, so clearing it still gives a release. Unhide and Interact
    // were only queued and leave no trace.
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

TEST_F(InputKit, AReplacingSceneLoadFreesThePointerAndAnAddedSceneKeepsIt) {
    const char* scene = R"({"objects": [{"name": "A"}]})";
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(scene, "a.json", LoadMode::Single, &errors));
    input.setPointerVisible(false);
    input.setPointerLocked(true);
    // The pointer is read straight after each load, with no step between.
    ASSERT_TRUE(world.scenes().loadFromText(scene, "added.json", LoadMode::Additive, &errors));
    EXPECT_FALSE(input.pointerVisible());
    EXPECT_TRUE(input.pointerLocked());
    // A menu after a locked game must not inherit the lock.
    ASSERT_TRUE(world.scenes().loadFromText(scene, "menu.json", LoadMode::Single, &errors));
    EXPECT_TRUE(input.pointerVisible());
    EXPECT_FALSE(input.pointerLocked());
}

// Esc on a pause button: the play binding opens the panel, the panel's own closes it.
// The panel comes later in the scene, so it runs its frame step after the play binding.
const char* kPauseBindings = R"({"objects": [
    {"name": "Play", "components": [{"type": "InputEvent", "button": "Pause", "onPressed": [
        {"target": "Panel", "method": "SetActive", "arg": true},
        {"target": "Play", "method": "SetActive", "arg": false}]}]},
    {"name": "Panel", "active": false, "components": [{"type": "InputEvent", "button": "Pause", "onPressed": [
        {"target": "Play", "method": "SetActive", "arg": true},
        {"target": "Panel", "method": "SetActive", "arg": false}]}]}
]})";

TEST_F(InputKit, APressOpensThePanelWithoutAlsoClosingIt) {
    std::vector<std::string> errors;
    // The message is evaluated only when the load fails, so front() is not called on the empty
    // list of a good load.
    ASSERT_TRUE(world.scenes().loadFromText(kPauseBindings, "pause.json", LoadMode::Single, &errors)) << errors.front();
    Object* play = world.scenes().activeScene()->find("Play");
    Object* panel = world.scenes().activeScene()->find("Panel");
    world.step(kStep);
    // Twice round: the second time the panel's binding has run before.
    for (int round = 0; round < 2; ++round) {
        // Play's binding activates Panel while Pause is still down in this frame. If Panel's
        // binding took the same press, it would close itself at once and both checks below would
        // fail.
        input.pressButton("Pause");
        world.step(kStep);
        EXPECT_TRUE(panel->activeSelf()) << round;
        EXPECT_FALSE(play->activeSelf()) << round;
        // An idle frame follows the opening press but none follows the closing one, so round 1
        // opens the panel again on the very next frame.
        world.step(kStep);
        input.pressButton("Pause");
        world.step(kStep);
        EXPECT_FALSE(panel->activeSelf()) << round;
        EXPECT_TRUE(play->activeSelf()) << round;
    }
}

}  // namespace
}  // namespace hh::test
