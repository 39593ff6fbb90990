// The tutorial: the progress bar from footsteps, crouching and jumps, steps moved on
// by pickups and throws, the buttons revealed step by step, and the finished tutorial.

#include "game/economy/StoreKeys.h"
#include "game/flow/TutorialLevels.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerJump.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "tests/game/flow/FlowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace hh::game {
namespace {

// Tests that run the TutorialLevels component in a small JSON scene and read the result from which
// objects are on, how full the bar image is and what the store holds. The scene keeps the Tutorial
// object off, so a test loads it, lets one step pass, switches the object on and only then takes
// the component from TutorialLevels::instance. Tests on the Tutorial fixture mostly call the
// component directly. Those on TutorialPlayer go through a PlayerController added to the same
// scene text, and the jump test adds a floor and a jumping body of its own. Time moves only when a
// test runs the world, so filling can be checked halfway.
constexpr const char* kScene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Crouch", "active": false}, {"name": "Jump", "active": false}, {"name": "Fire", "active": false},
        {"name": "BarBG", "active": false, "children": [
            {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0}]}]}]},
    {"name": "Torch"},
    {"name": "Guns", "children": [{"name": "Gun0", "active": false}, {"name": "Gun1", "active": false}]},
    {"name": "Tutorial", "active": false, "components": [{"type": "TutorialLevels", "img": "Canvas/BarBG/Bar",
        "tutorial_levels": ["Tutorial/Walk", "Tutorial/Crouch", "Tutorial/Jump", "Tutorial/Pick", "Tutorial/Done"],
        "levelnum": 0, "torch": "Torch", "imgBG": "Canvas/BarBG", "crouchbtn": "Canvas/Crouch",
        "jumpbtn": "Canvas/Jump", "firebtn": "Canvas/Fire", "Guns": ["Guns/Gun0", "Guns/Gun1"]}],
     "children": [{"name": "Walk", "active": false}, {"name": "Crouch", "active": false},
                  {"name": "Jump", "active": false}, {"name": "Pick", "active": false}, {"name": "Done", "active": false}]}
]})";

// Listed in the same order as tutorial_levels in the scene, so an index here equals the
// component's levelnum. The two lists have to be changed together.
const char* kSteps[] = {"Tutorial/Walk", "Tutorial/Crouch", "Tutorial/Jump", "Tutorial/Pick", "Tutorial/Done"};

class Tutorial : public hh::test::FlowWorld {
protected:
    // The step before setActive lets the loaded scene settle while the tutorial is still off. The
    // pointer is read after the switch-on and belongs to this scene, so it has to be fetched again
    // after another load.
    void load() {
        loadText(kScene, "tutorial.json");
        world.step(kStep);
        find("Tutorial").setActive(true);
        tutorial = TutorialLevels::instance.get();
        ASSERT_NE(tutorial, nullptr);
    }
    float fill() { return find("Canvas/BarBG/Bar").getComponent<Image>()->fillAmount(); }
    // The index of the one step on, -1 for none, -2 for more than one.
    int stepOn() {
        // The first active step replaces -1 with its index, and a further one turns the result
        // into -2, which then sticks. With steps 1 and 3 on, the value goes -1, 1, -2, so a step
        // left on by mistake cannot pass for a valid index.
        int on = -1;
        for (int i = 0; i < 5; ++i)
            if (active(kSteps[i])) on = on == -1 ? i : -2;
        return on;
    }

    TutorialLevels* tutorial = nullptr;
};

// One fillvalue() starts the bar, which is partly full after 0.25 s and full after 0.55 s. A full
// bar does not advance the tutorial by itself: the step stays 0 until the second call, which
// empties the bar and enters step 1 at once, with no time run in between.
TEST_F(Tutorial, OneActionFillsTheBarInHalfASecondAndTheNextOneMovesOn) {
    load();
    EXPECT_EQ(stepOn(), 0);
    tutorial->fillvalue();
    run(0.25f);
    EXPECT_GT(fill(), 0.1f);
    EXPECT_LT(fill(), 0.9f);
    run(0.3f);
    EXPECT_FLOAT_EQ(fill(), 1);
    EXPECT_EQ(stepOn(), 0);
    tutorial->fillvalue();
    EXPECT_FLOAT_EQ(fill(), 0);
    EXPECT_EQ(stepOn(), 1);
    EXPECT_TRUE(active("Canvas/Crouch"));
    EXPECT_FALSE(active("Canvas/Jump"));
    EXPECT_TRUE(active("Canvas/BarBG"));
}

// What each step reveals on entry, and whether the bar shows.
TEST_F(Tutorial, EachStepRevealsItsButton) {
    // The step entered, followed by the expected state of the crouch button, the jump button and
    // the bar's background.
    struct Entry {
        int step;
        bool crouch, jump, bar;
    };
    load();
    // The rows build on each other: every pass advances the same tutorial once, so they must stay
    // in step order from 1 to 4. Buttons stay on once revealed, while the bar goes away from step
    // 3 on.
    for (Entry e : {Entry{1, true, false, true}, Entry{2, true, true, true}, Entry{3, true, true, false},
                    Entry{4, true, true, false}}) {
        tutorial->tutorialincrement();
        EXPECT_EQ(stepOn(), e.step);
        EXPECT_EQ(active("Canvas/Crouch"), e.crouch) << e.step;
        EXPECT_EQ(active("Canvas/Jump"), e.jump) << e.step;
        EXPECT_EQ(active("Canvas/BarBG"), e.bar) << e.step;
    }
    tutorial->tutorialincrement();  // the last step stays
    EXPECT_EQ(stepOn(), 4);
    EXPECT_EQ(tutorial->levelnum, 4);
    // Walking through the steps alone does not bring out the fire button; it stays off even at the
    // last one.
    EXPECT_FALSE(active("Canvas/Fire"));
}

// A throw (or a pickup) in step 1 moves straight to step 2 without the bar.
TEST_F(Tutorial, AThrowInStepOneMovesStraightToStepTwo) {
    // The first increment only brings the tutorial to step 1; the second stands for the throw. The
    // bar still at 0 shows that the move did not go through filling.
    load();
    tutorial->tutorialincrement();
    ASSERT_EQ(stepOn(), 1);
    tutorial->tutorialincrement();
    EXPECT_EQ(stepOn(), 2);
    EXPECT_TRUE(active("Canvas/Jump"));
    EXPECT_FLOAT_EQ(fill(), 0);
}

// Finishing is recorded in the store, and the next time the object is switched on it reads that
// record, hands out the buttons and the selected gun, and switches itself off again.
TEST_F(Tutorial, AFinishedTutorialHandsOutEverythingAndSwitchesOff) {
    load();
    tutorial->welldonepanelon();
    EXPECT_EQ(store->getInt(keys::tutorialLevels), 1);
    store->setInt(keys::selectedGun, 1);
    // Switching the tutorial off already hands things out, so the gun and the fire button are
    // turned off again afterwards. Finding them on at the end then proves that the second
    // switch-on did it.
    find("Tutorial").setActive(false);
    find("Guns/Gun1").setActive(false);
    find("Canvas/Fire").setActive(false);
    find("Tutorial").setActive(true);
    EXPECT_FALSE(active("Tutorial"));
    EXPECT_EQ(stepOn(), -1);
    for (const char* on : {"Canvas/Crouch", "Canvas/Jump", "Canvas/Fire", "Guns/Gun1"}) EXPECT_TRUE(active(on)) << on;
    EXPECT_FALSE(active("Guns/Gun0"));
    EXPECT_FALSE(active("Torch"));
    EXPECT_EQ(TutorialLevels::running(), nullptr);
}

// The scene has two guns, so the valid indexes are 0 and 1. A stored 5 must leave a log line and
// must not stop the rest of the handing out, which the fire button shows.
TEST_F(Tutorial, AStoredGunBeyondTheGunsIsLoggedAndSkipped) {
    store->setInt(keys::selectedGun, 5);
    load();
    find("Tutorial").setActive(false);
    EXPECT_TRUE(log.contains("no gun 5 of 2"));
    EXPECT_TRUE(active("Canvas/Fire"));
}

// The player's own calls: footsteps on steps 0 to 2, crouching on step 1 (which also
// hides the torch), standing up shows it again; jumps on every step.
class TutorialPlayer : public Tutorial {
protected:
    void loadWithPlayer() {
        // The last ']' in the text closes the objects array, so inserting before it appends the
        // player as one more top-level object. The leading comma is needed because the array
        // already has entries.
        std::string scene = kScene;
        scene.insert(scene.rfind(']'), R"(, {"name": "Player", "components": [
            {"type": "CharacterController", "height": 1.8, "radius": 0.3}, {"type": "AudioSource"},
            {"type": "PlayerController", "footSteps": ["step", "step"]}]})");
        // The clip is registered before the scene is loaded, because the player's footSteps refer
        // to it by name.
        world.assets().add<AudioClip>("step", silentClip(0.2f));
        loadText(scene, "tutorial_player.json");
        world.step(kStep);
        find("Tutorial").setActive(true);
        tutorial = TutorialLevels::instance.get();
        player = find("Player").getComponent<PlayerController>();
    }
    PlayerController* player = nullptr;
};

TEST_F(TutorialPlayer, FootstepsFillOnTheFirstThreeStepsOnly) {
    struct Case {
        int step;
        bool fills;
    };
    // Steps 0 and 2 are the two ends of the range in which footsteps count, and step 3 is the
    // first beyond it. The scene is loaded anew for every case, so the bar and the step start from
    // zero.
    for (Case c : {Case{0, true}, Case{2, true}, Case{3, false}}) {
        loadWithPlayer();
        for (int i = 0; i < c.step; ++i) tutorial->tutorialincrement();
        player->FootStepPlay();
        // Longer than the half second a fill takes, so the bar has reached its end value if it was
        // started at all.
        run(0.6f);
        EXPECT_FLOAT_EQ(fill(), c.fills ? 1.0f : 0.0f) << "step " << c.step;
    }
}

TEST_F(TutorialPlayer, CrouchingFillsOnStepOneAndTheTorchFollowsThePose) {
    struct Case {
        int step;
        float fill;
    };
    // On step 0 crouching leaves the bar at 0, yet the torch still goes off and comes back. The
    // torch therefore depends on the pose, and only the bar depends on the step.
    for (Case c : {Case{0, 0}, Case{1, 1}}) {
        loadWithPlayer();
        for (int i = 0; i < c.step; ++i) tutorial->tutorialincrement();
        player->SetCrouch();
        run(0.6f);
        EXPECT_FLOAT_EQ(fill(), c.fill) << "step " << c.step;
        EXPECT_FALSE(active("Torch"));
        // SetCrouch toggles, so the second call stands the player up.
        player->SetCrouch();
        EXPECT_TRUE(active("Torch"));
    }
}

// A jump counts on every step, the first one included: a body on a floor jumps twice.
TEST_F(Tutorial, AJumpDuringStepZeroCountsAsProgress) {
    // The floor is 1 high and centred at -0.5, so its top lies at y = 0, just under the body. The
    // half second run before the first press lets the body come to rest on it.
    std::string scene = kScene;
    scene.insert(scene.rfind(']'), R"(,
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Jumper", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}, {"type": "PlayerJump"}]})");
    loadText(scene, "tutorial_jump.json");
    world.step(kStep);
    find("Tutorial").setActive(true);
    tutorial = TutorialLevels::instance.get();
    run(0.5f);
    Input::of(world).pressButton("Jump");
    run(0.6f);
    EXPECT_FLOAT_EQ(fill(), 1);
    EXPECT_EQ(stepOn(), 0);
    // The second press has to come from the ground to be a jump. It then finds the bar full, so a
    // single step is enough to move on.
    run(1.5f);  // landed
    Input::of(world).pressButton("Jump");
    world.step(kStep);
    EXPECT_EQ(stepOn(), 1);
}

TEST_F(TutorialPlayer, WithoutARunningTutorialThePlayerTouchesNothing) {
    loadWithPlayer();
    find("Tutorial").setActive(false);
    EXPECT_FALSE(active("Torch")) << "the torch is put away with the tutorial";
    player->FootStepPlay();
    // Two calls crouch and stand up again. Standing up is what would show the torch during a
    // running tutorial, so it must stay off here.
    player->SetCrouch();
    player->SetCrouch();
    run(0.6f);
    EXPECT_FLOAT_EQ(fill(), 0);
    EXPECT_FALSE(active("Torch")) << "standing up outside the tutorial brought it back";
}

}  // namespace
}  // namespace hh::game
