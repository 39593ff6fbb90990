// Carrying and throwing in a small room (tests/data/scenes/pickables_room.json): an eye
// at 1.5 m looking +z with a reach of 3 and two carry anchors 0.6 m ahead, below and to
// each side (Hold0 right, Hold1 left); loose objects in a row 2 m ahead at x = 0, 2, 4 …
// (the eye moves along x to aim). Bodies of mass 5 thrown with the default strength of
// 50 fly at 10 m/s. Walls: the floor, a ceiling at 6 m, a far wall at z = 14, a left wall
// at x = -6 and a dartboard (tagged "DartBoard", its first child the confetti) to the
// right at x = 5.

#include "game/player/Interact.h"
#include "game/player/Item_Pickable.h"
#include "game/player/Item_Pickables_Video.h"
#include "game/player/Laser_Pickable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace hh::game::test {
namespace {

constexpr float kSpeed = 10;  // 50 / 5

class PickablesRoom : public hh::test::SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        Item_Pickable::ItemPicked = false;
        Item_Pickables_Video::ItemPicked = false;
        Laser_Pickable::ItemPicked = false;
        loadScene("pickables_room");
        world.step(hh::test::kFixtureStep);
        interact = find("Eye").getComponent<Interact>();
        // By name: the paths change once they are carried or thrown.
        for (const char* path : {"Loose/Ball", "Loose/Ball2", "Loose/Dart", "Loose/Video", "Loose/Video/Sparkle",
                                 "Loose/Laser", "Loose/Laser/Beam", "Loose/BadAnchor"}) {
            Object& o = find(path);
            things[o.name()] = &o;
        }
    }
    Object& thing(const std::string& name) { return *things.at(name); }
    void aimAt(float x, const Vec3& euler = {0, 0, 0}) {
        find("Eye").transform().setPosition({x, 1.5f, 0});
        find("Eye").transform().setEulerAngles(euler);
        world.step(hh::test::kFixtureStep);
    }
    // Aims at the object at x, presses "Interact" and waits for the pick-up to end.
    bool pickUp(float x, const char* path) {
        aimAt(x);
        Input::of(world).pressButton("Interact");
        Object* o = &thing(path);
        return stepUntil([&] { return interact->ItemPiked.get() == o; }, 1) > 0;
    }
    // Turns the eye at the origin and throws what it carries.
    void throwAlong(const Vec3& euler) {
        aimAt(0, euler);
        interact->Throw_Objects();
    }
    Item_Pickable& item(const char* name) { return *thing(name).getComponent<Item_Pickable>(); }
    Rigidbody& body(const char* name) { return *thing(name).getComponent<Rigidbody>(); }
    Vec3 at(const char* name) { return thing(name).transform().position(); }
    bool dropSoundPlaying() { return find("Eye").getComponent<AudioSource>()->isPlaying(); }
    std::string info() { return find("Canvas/Info").getComponent<Text>()->text; }

    Interact* interact = nullptr;
    std::map<std::string, Object*> things;
};

TEST_F(PickablesRoom, APickUpGlidesOntoItsAnchorAndThenShowsTheThrowButton) {
    aimAt(0);
    Input::of(world).pressButton("Interact");
    world.runFor(0.2f, hh::test::kFixtureStep);
    EXPECT_FALSE(interact->ItemPiked);  // still gliding for 0.25 s
    EXPECT_FALSE(active("Canvas/Throw"));
    world.runFor(0.1f, hh::test::kFixtureStep);
    EXPECT_EQ(interact->ItemPiked.get(), &thing("Ball"));
    EXPECT_TRUE(Item_Pickable::ItemPicked);
    EXPECT_EQ(thing("Ball").parent(), &find("Eye/Hold0"));
    EXPECT_LT(glm::length(thing("Ball").transform().localPosition()), 1e-4f);
    EXPECT_TRUE(active("Canvas/Throw"));
    EXPECT_EQ(info(), "Throw this ball into the net");
    world.runFor(1, hh::test::kFixtureStep);  // carried: it moves with the eye and not by itself
    aimAt(3, {0, 30, 0});
    EXPECT_LT(glm::length(at("Ball") - find("Eye/Hold0").transform().position()), 1e-3f);

    throwAlong({0, 0, 0});
    EXPECT_EQ(thing("Ball").parent(), nullptr);
    EXPECT_FALSE(interact->ItemPiked);
    EXPECT_FALSE(active("Canvas/Throw"));
    EXPECT_TRUE(item("Ball").attack);
}

// The "Throw" button (a key or the right mouse button) stands for the on-screen one: it
// throws only while that button is up, so nothing flies during the glide to the hand.
TEST_F(PickablesRoom, TheThrowKeyThrowsOnlyWhileTheThrowButtonIsUp) {
    aimAt(0);
    Input::of(world).pressButton("Interact");
    world.step(hh::test::kFixtureStep);
    Input::of(world).pressButton("Throw");
    world.step(hh::test::kFixtureStep);
    EXPECT_FALSE(item("Ball").attack) << "thrown while still gliding to the hand";

    ASSERT_GT(stepUntil([&] { return find("Canvas/Throw").activeSelf(); }, 1), 0);
    Input::of(world).pressButton("Throw");
    world.step(hh::test::kFixtureStep);
    EXPECT_TRUE(item("Ball").attack);
    EXPECT_FALSE(find("Canvas/Throw").activeSelf());
}

struct FlightCase {
    const char* name;
    Vec3 euler;     // of the eye at the throw
    int axis;       // the coordinate the landing shows in: 0 x, 1 y, 2 z
    float landing;  // where the centre stops on that axis
    bool falls;     // whether it then drops (not when it landed on the floor)
};

class Flight : public PickablesRoom, public ::testing::WithParamInterface<FlightCase> {};

// No gravity until the first touch, whichever way it goes; then the drop sound, and it falls.
TEST_P(Flight, AThrownObjectFliesStraightUntilItTouchesACollider) {
    const FlightCase& c = GetParam();
    ASSERT_TRUE(pickUp(0, "Ball"));
    aimAt(0, c.euler);
    const Vec3 from = at("Ball");
    const Vec3 along = find("Eye").transform().forward();
    interact->Throw_Objects();
    Item_Pickable& ball = item("Ball");
    float worst = 0;
    const float took = stepUntil([&] {
        if (ball.hit) return true;
        const Vec3 off = at("Ball") - from;
        worst = std::max(worst, glm::length(off - along * glm::dot(off, along)));
        worst = std::max(worst, std::abs(glm::length(body("Ball").velocity()) - kSpeed));
        return false;
    }, 3);
    ASSERT_GT(took, 0) << "never touched anything";
    EXPECT_LT(worst, 0.01f) << "left its line or changed speed in flight";
    const Vec3 landed = at("Ball");
    EXPECT_NEAR(landed[c.axis], c.landing, 0.2f);
    EXPECT_FALSE(ball.attack);
    EXPECT_TRUE(body("Ball").useGravity);
    EXPECT_TRUE(dropSoundPlaying());
    EXPECT_FALSE(Item_Pickable::ItemPicked);
    world.runFor(0.5f, hh::test::kFixtureStep);
    if (c.falls) {
        EXPECT_LT(at("Ball").y, landed.y - 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Pickables, Flight,
                         ::testing::Values(FlightCase{"Ahead", {0, 0, 0}, 2, 13.9f, true},
                                           FlightCase{"Left", {0, -90, 0}, 0, -5.9f, true},
                                           FlightCase{"Upward", {-30, 0, 0}, 1, 5.9f, true},
                                           FlightCase{"DownOntoTheFloor", {40, 0, 0}, 1, 0.1f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PickablesRoom, TheDropSoundIsSkippedWhileTheSharedSourceHasAClipOfItsOwn) {
    ASSERT_TRUE(pickUp(0, "Ball"));
    std::string error;
    find("Eye").getComponent<AudioSource>()->clip = world.assets().load<AudioClip>("beep", error);
    ASSERT_TRUE(find("Eye").getComponent<AudioSource>()->clip) << error;
    throwAlong({40, 0, 0});
    ASSERT_GT(stepUntil([&] { return item("Ball").hit; }, 2), 0);
    EXPECT_FALSE(dropSoundPlaying());
    EXPECT_TRUE(body("Ball").useGravity);
}

struct FlagCase {
    const char* name;
    const char* second;  // thrown after the ball, before the ball lands
    bool sameClass;
};

class OneFlagPerClass : public PickablesRoom, public ::testing::WithParamInterface<FlagCase> {};

// The ball lands first and consumes its class's flag: a second ball then lands without a
// sound and without gravity; an object of another class has its own flag.
TEST_P(OneFlagPerClass, TheFirstLandingOfTheClassConsumesItsFlag) {
    const FlagCase& c = GetParam();
    ASSERT_TRUE(pickUp(0, "Ball"));
    Object& second = thing(c.second);
    Object& hold1 = find("Eye/Hold1");
    if (auto* p = second.getComponent<Item_Pickable>()) p->PikBox(&hold1);
    if (auto* p = second.getComponent<Item_Pickables_Video>()) p->PikBox(&hold1);
    ASSERT_GT(stepUntil([&] { return interact->ItemPiked.get() == &second; }, 1), 0);

    aimAt(0, {0, -90, 0});
    item("Ball").ThrowBox();  // to the left wall, 6 m away
    aimAt(0, {0, 0, 0});            // the second to the far wall, 14 m away
    if (auto* p = second.getComponent<Item_Pickable>()) p->ThrowBox();
    if (auto* p = second.getComponent<Item_Pickables_Video>()) p->ThrowBox();
    ASSERT_GT(stepUntil([&] { return item("Ball").hit; }, 2), 0);
    EXPECT_TRUE(body("Ball").useGravity);
    EXPECT_TRUE(dropSoundPlaying());

    // It reaches the far wall, whether or not its landing counts.
    Rigidbody& rb = body(c.second);
    ASSERT_GT(stepUntil([&] { return rb.velocity().z < kSpeed / 2; }, 3), 0);
    EXPECT_GT(second.transform().position().z, 13.5f);
    const bool landed = second.getComponent<Item_Pickable>() ? second.getComponent<Item_Pickable>()->hit
                                                              : second.getComponent<Item_Pickables_Video>()->hit;
    EXPECT_EQ(landed, !c.sameClass);
    EXPECT_EQ(dropSoundPlaying(), !c.sameClass);
    EXPECT_EQ(rb.useGravity, !c.sameClass);
    const float y = second.transform().position().y;
    world.runFor(0.5f, hh::test::kFixtureStep);
    if (c.sameClass) {
        EXPECT_NEAR(second.transform().position().y, y, 0.01f) << "kept flying without gravity";
    } else {
        EXPECT_LT(second.transform().position().y, y - 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Pickables, OneFlagPerClass,
                         ::testing::Values(FlagCase{"AnotherBall", "Ball2", true},
                                           FlagCase{"AVideoPickable", "Video", false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct DartCase {
    const char* name;
    float x;           // of the object to throw
    const char* path;
    Vec3 euler;        // the throw
    bool sticks;
};

class Darts : public PickablesRoom, public ::testing::WithParamInterface<DartCase> {};

TEST_P(Darts, ADartOnADartboardStaysFiveSecondsWithConfettiForTwo) {
    const DartCase& c = GetParam();
    ASSERT_TRUE(pickUp(c.x, c.path));
    throwAlong(c.euler);
    ASSERT_GT(stepUntil([&] { return item(c.path).hit; }, 3), 0);
    Rigidbody& rb = body(c.path);
    const Vec3 landed = at(c.path);
    EXPECT_EQ(rb.isKinematic, c.sticks);
    EXPECT_EQ(rb.useGravity, !c.sticks);
    EXPECT_EQ(thing(c.path).tag(), c.sticks ? "Untagged" : "Interact");
    EXPECT_EQ(active("Room/Dartboard/Confetti"), c.sticks);
    if (!c.sticks) return;

    world.runFor(1.9f, hh::test::kFixtureStep);
    EXPECT_TRUE(active("Room/Dartboard/Confetti"));
    world.runFor(0.2f, hh::test::kFixtureStep);
    EXPECT_FALSE(active("Room/Dartboard/Confetti"));
    world.runFor(2.8f, hh::test::kFixtureStep);  // 4.9 s
    EXPECT_LT(glm::length(at(c.path) - landed), 1e-4f);
    EXPECT_TRUE(rb.isKinematic);
    world.runFor(0.2f, hh::test::kFixtureStep);  // 5.1 s: it falls and is usable again
    EXPECT_FALSE(rb.isKinematic);
    EXPECT_TRUE(rb.useGravity);
    EXPECT_EQ(thing(c.path).tag(), "Interact");
    world.runFor(0.5f, hh::test::kFixtureStep);
    EXPECT_LT(at(c.path).y, landed.y - 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Pickables, Darts,
                         ::testing::Values(DartCase{"DartOnTheBoard", 4, "Dart", {0, 90, 0}, true},
                                           DartCase{"DartOnAWall", 4, "Dart", {0, 0, 0}, false},
                                           DartCase{"BallOnTheBoard", 0, "Ball", {0, 90, 0}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PickablesRoom, ADartSaysWhereItGoes) {
    ASSERT_TRUE(pickUp(4, "Dart"));
    EXPECT_EQ(info(), "Hit this dart to dart board");
}

TEST_F(PickablesRoom, AnAnchorIndexOutOfRangeIsLoggedWithThePathAndSkipped) {
    LogCapture log;
    const Vec3 before = at("BadAnchor");
    aimAt(10);
    Input::of(world).pressButton("Interact");
    world.runFor(0.5f, hh::test::kFixtureStep);
    EXPECT_TRUE(log.contains("Loose/BadAnchor: holdingIndex 5 is out of range of 2 carry anchors"));
    EXPECT_FALSE(interact->ItemPiked);
    EXPECT_EQ(thing("BadAnchor").parent(), &find("Loose"));
    EXPECT_EQ(at("BadAnchor"), before);
}

// Aimed at with empty hands it offers the video button in place of the interact button;
// without an advertisement nothing is picked up, and after one it goes onto its own anchor.
TEST_F(PickablesRoom, AVideoPickableComesOnlyThroughItsButton) {
    aimAt(6);
    EXPECT_EQ(interact->ItemPiked_Video.get(), &thing("Video"));
    EXPECT_TRUE(active("Canvas/GetVideo"));
    EXPECT_FALSE(active("Canvas/InteractButton"));
    Input::of(world).pressButton("Interact");
    interact->Pick_Video_Objects();  // no advertisement manager here
    world.runFor(0.5f, hh::test::kFixtureStep);
    EXPECT_FALSE(interact->ItemPiked);

    interact->pickvideoobject();
    EXPECT_FALSE(active("Canvas/GetVideo"));
    EXPECT_FALSE(thing("Sparkle").activeSelf());
    ASSERT_GT(stepUntil([&] { return interact->ItemPiked.get() == &thing("Video"); }, 1), 0);
    EXPECT_EQ(thing("Video").parent(), &find("Eye/Hold1"));

    throwAlong({0, 0, 0});
    world.runFor(4.9f, hh::test::kFixtureStep);
    EXPECT_FALSE(thing("Sparkle").activeSelf());
    world.runFor(0.2f, hh::test::kFixtureStep);
    EXPECT_TRUE(thing("Sparkle").activeSelf());
}

TEST_F(PickablesRoom, AVideoPickUpFindsNothingOnceTheRayHasLeftIt) {
    aimAt(6);
    find("Eye").transform().setPosition({20, 1.5f, 0});  // moved away within the frame
    interact->pickvideoobject();
    world.runFor(0.5f, hh::test::kFixtureStep);
    EXPECT_FALSE(interact->ItemPiked);
    EXPECT_EQ(thing("Video").parent(), &find("Loose"));
}

struct LaserCase {
    const char* name;
    int stored;  // the store's "laserlight"
    bool picked;
};

class Laser : public PickablesRoom, public ::testing::WithParamInterface<LaserCase> {};

TEST_P(Laser, TheLaserIsCarriedOnlyOnceItsPropIsUnlocked) {
    const LaserCase& c = GetParam();
    store->setInt("laserlight", c.stored);
    LogCapture log;
    aimAt(8);
    Input::of(world).pressButton("Interact");
    world.runFor(0.5f, hh::test::kFixtureStep);
    EXPECT_EQ(interact->ItemPiked.get() == &thing("Laser"), c.picked);
    EXPECT_EQ(active("Canvas/LaserOffer"), !c.picked);
    EXPECT_EQ(thing("Beam").activeSelf(), !c.picked);
    if (!c.picked) return;
    EXPECT_EQ(info(), "Play with Laser Light");
    throwAlong({0, 0, 0});
    EXPECT_EQ(log.count("Laser Throw"), 1);
    ASSERT_GT(stepUntil([&] { return thing("Laser").getComponent<Laser_Pickable>()->hit; }, 3), 0);
    EXPECT_TRUE(body("Laser").useGravity);
}

INSTANTIATE_TEST_SUITE_P(Pickables, Laser,
                         ::testing::Values(LaserCase{"Locked", 0, false}, LaserCase{"Unlocked", 1, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::game::test
