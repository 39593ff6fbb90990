/*
 * Plays clips on a small door hierarchy and checks poses, playing state, events and load errors.
 * The fixture loads the room and keeps pointers to the parts that move or receive events; a test
 * then starts a clip with play() and advances the world in steps of 1/60 s, since clips move only
 * as the world steps. Clips come from the test data, from inline scene text or from addClip. The
 * last two tests do without the fixture: one samples a track directly, the other loads scenes with
 * broken clips.
 */
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "tests/platform/anim/Receiver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hh::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// A door frame whose leaf swings on the clip "door_swing" (yaw 0 to 90 over 1 s, the
// handle bobbing up and back, an event at the end counting on the room).
const char* kRoom = R"({"objects": [
    {"name": "Room", "components": [{"type": "Receiver"}], "children": [
        {"name": "Door", "components": [
            {"type": "Receiver"},
            {"type": "Animation", "clips": [
                {"name": "Open", "clip": "door_swing"},
                {"name": "Close", "clip": "door_swing", "speed": -1},
                {"name": "Blink", "inline": {"length": 0.5, "events": [{"time": 0.25, "method": "FootStepPlay"}]}}]}],
         "children": [{"name": "Leaf", "children": [{"name": "Handle"}]}]}]}
]})";

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(kRoom, "fixture.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
        anim = world.find("Room/Door")->getComponent<Animation>();
        leaf = &world.find("Room/Door/Leaf")->transform();
        handle = &world.find("Room/Door/Leaf/Handle")->transform();
        room = world.find("Room")->getComponent<Receiver>();
        door = world.find("Room/Door")->getComponent<Receiver>();
    }
    float yaw() const { return normalizeAngle(leaf->localEulerAngles().y); }

    World world{WorldConfig{HH_TEST_DATA}};
    Animation* anim = nullptr;
    Transform* leaf = nullptr;
    Transform* handle = nullptr;
    // Two receivers, one on the parent and one beside the Animation, tell which object an event
    // reached: door_swing's goes to the room, Blink's to the door.
    Receiver* room = nullptr;
    Receiver* door = nullptr;
};

TEST_F(AnimationTest, DoorClipMovesItsChildAlongTheTrackAndReversedSpeedPlaysItBack) {
    ASSERT_TRUE(anim->play("Open"));
    world.runFor(0.5f, kStep);
    EXPECT_TRUE(anim->isPlaying("Open"));
    EXPECT_NEAR(yaw(), 45, 0.5f);
    EXPECT_NEAR(handle->localPosition().y, 1.2f, 0.01f);
    // Together 1.1 s, just past the clip's length of 1 s, so the clip has ended by itself.
    world.runFor(0.6f, kStep);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(yaw(), 90, 1e-3f);  // left at its last pose
    EXPECT_NEAR(handle->localPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(room->total, 1);  // the event's target is the parent
    EXPECT_EQ(door->total, 0);

    ASSERT_TRUE(anim->play("Close"));  // the same clip from its end back to its start
    world.runFor(0.5f, kStep);
    EXPECT_TRUE(anim->isPlaying("Close"));
    EXPECT_NEAR(yaw(), 45, 0.5f);
    world.runFor(0.6f, kStep);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(yaw(), 0, 1e-3f);
    EXPECT_EQ(room->total, 2);  // the event at 1.0 is at the start of the way back
}

TEST_F(AnimationTest, PlayingFlagLastsTheClipLengthOverItsSpeed) {
    struct Case {
        // Both times count from play(): at the first the clip must still run, at the second it
        // must have ended.
        float speed, stillPlaying, stopped;
    };
    // Blink is 0.5 s long and lasts 0.5 divided by the speed without its sign: 0.5 s at 1 and -1,
    // 0.25 s at 2, 1 s at -0.5. Each pair of times lies on either side of that end.
    for (Case c : {Case{1, 0.45f, 0.55f}, Case{2, 0.2f, 0.3f}, Case{-1, 0.45f, 0.55f}, Case{-0.5f, 0.95f, 1.05f}}) {
        SCOPED_TRACE(c.speed);
        anim->setSpeed("Blink", c.speed);
        ASSERT_TRUE(anim->play("Blink"));
        world.runFor(c.stillPlaying, kStep);
        EXPECT_TRUE(anim->isPlaying("Blink"));
        // Only the difference, as the first run has already used up stillPlaying.
        world.runFor(c.stopped - c.stillPlaying, kStep);
        EXPECT_FALSE(anim->isPlaying("Blink"));
    }
    // The length is the clip's own and ignores speed: Blink was last set to -0.5 and Close runs at
    // -1.
    EXPECT_FLOAT_EQ(anim->clipLength("Blink"), 0.5f);
    EXPECT_FLOAT_EQ(anim->clipLength("Close"), 1.0f);
}

TEST_F(AnimationTest, StandsStillAtTimeScaleZero) {
    anim->play("Open");
    world.runFor(0.25f, kStep);
    const float at = anim->time();
    const float pose = yaw();
    world.time().setTimeScale(0);
    // Much longer than the 0.75 s the clip has left, so it would have ended if it did not follow
    // the time scale.
    world.runFor(3.0f, kStep);
    EXPECT_TRUE(anim->isPlaying("Open"));
    EXPECT_FLOAT_EQ(anim->time(), at);
    EXPECT_FLOAT_EQ(yaw(), pose);
    world.time().setTimeScale(1);
    // The paused time does not count: 0.25 + 0.7 = 0.95 s is still within the clip, and 0.1 s more
    // ends it.
    world.runFor(0.7f, kStep);
    EXPECT_TRUE(anim->isPlaying("Open"));
    world.runFor(0.1f, kStep);
    EXPECT_FALSE(anim->isPlaying("Open"));
}

TEST_F(AnimationTest, PlayingTheClipThatPlaysKeepsItGoing) {
    // The camera asks for its walking clip every frame.
    for (int i = 0; i < 24; ++i) {
        anim->play("Blink");
        world.step(kStep);
    }
    // 24 frames are 0.4 s, past the event at 0.25 and short of the end at 0.5. If every play()
    // restarted the clip, the time would never get beyond one frame and the event would not fire.
    EXPECT_NEAR(anim->time(), 24 * kStep, 1e-4f);
    EXPECT_EQ(door->times("FootStepPlay"), 1);

    anim->play("Open");  // another clip replaces it from its start
    EXPECT_EQ(anim->playingClip(), "Open");
    EXPECT_FLOAT_EQ(anim->time(), 0);
}

TEST_F(AnimationTest, EventFiresOncePerPlay) {
    anim->play("Blink");
    world.runFor(0.6f, kStep);
    EXPECT_EQ(door->times("FootStepPlay"), 1);
    anim->play("Blink");
    world.runFor(0.6f, kStep);
    EXPECT_EQ(door->times("FootStepPlay"), 2);
    // Stopped before its event at 0.25, so the count stays at 2 however long the world runs on.
    anim->play("Blink");
    anim->stop();
    world.runFor(0.6f, kStep);
    EXPECT_EQ(door->times("FootStepPlay"), 2);
}

TEST_F(AnimationTest, UnknownClipsAndPathsAreLoggedAndSkipped) {
    LogCapture log;
    EXPECT_FALSE(anim->play("Slam"));
    EXPECT_TRUE(log.contains("no clip 'Slam'"));
    EXPECT_FLOAT_EQ(anim->clipLength("Slam"), 0);

    auto lid = std::make_shared<AnimationClip>();
    lid->length = 0.5f;
    // There is no object "Lid" under the door. Play still succeeds: the track is logged and passed
    // over, and the Leaf track beside it must not suffer.
    lid->tracks.push_back({"Lid", TrackProperty::Position, {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}}});
    lid->tracks.push_back({"Leaf", TrackProperty::Scale, {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}}});
    anim->addClip("Lift", lid);
    ASSERT_TRUE(anim->play("Lift"));
    EXPECT_TRUE(log.contains("no object 'Lid' for a track"));
    world.runFor(0.6f, kStep);
    EXPECT_NEAR(leaf->localScale().x, 2, 1e-4f);  // the track that has its object still plays
}

TEST_F(AnimationTest, AHeldPoseIsPutBackWhereverCodeMovedItBetweenFrames) {
    auto hold = std::make_shared<AnimationClip>();
    hold->length = 1;
    hold->loop = true;
    // Both keys of each track are equal, so the sampled value never changes. An animation that
    // wrote only changed values would miss the edits made below.
    hold->tracks.push_back({"Leaf", TrackProperty::Rotation, {{0, {0, 30, 0}}, {1, {0, 30, 0}}}});
    hold->tracks.push_back({"Leaf", TrackProperty::Scale, {{0, {1, 2, 1}}, {1, {1, 2, 1}}}});
    hold->tracks.push_back({"Leaf/Handle", TrackProperty::Position, {{0, {0, 1.5f, 0}}, {1, {0, 1.5f, 0}}}});
    anim->addClip("Hold", hold);
    ASSERT_TRUE(anim->play("Hold"));
    world.runFrames(3, kStep);
    const Quat held = leaf->localRotation();
    EXPECT_NEAR(yaw(), 30, 1e-3f);
    leaf->setLocalRotation(Quat(1, 0, 0, 0));
    leaf->setLocalScale({1, 1, 1});
    handle->setLocalPosition({0, 0, 0});
    world.step(kStep);
    // Compared exactly: the same constant keys must give the same rotation again, not merely a
    // close one.
    EXPECT_EQ(leaf->localRotation(), held);
    EXPECT_EQ(leaf->localScale(), Vec3(1, 2, 1));
    EXPECT_EQ(handle->localPosition(), Vec3(0, 1.5f, 0));
}

// The rotation a track leaves is bit for bit the one the transform keeps when handed the
// Euler angles itself, on every frame of a turn about all three axes.
TEST_F(AnimationTest, ATrackRotationIsWhatTheTransformKeepsForItsAngles) {
    auto turn = std::make_shared<AnimationClip>();
    turn->length = 1;
    turn->tracks.push_back({"Leaf", TrackProperty::Rotation, {{0, {-10, 20, 5}}, {1, {70, -130, 33}}}});
    anim->addClip("Turn", turn);
    ASSERT_TRUE(anim->play("Turn"));
    Transform& probe = world.createObject("Probe").transform();
    // 50 frames are about 0.83 s, inside the clip's 1 s, so every comparison is made while the
    // clip plays.
    for (int frame = 0; frame < 50; ++frame) {
        world.step(kStep);
        ASSERT_TRUE(anim->isPlaying("Turn"));
        // Sampled after the step, at the time the animation has just posed the leaf for. Only
        // local rotations are compared, so the probe needs no matching parent.
        probe.setLocalEulerAngles(turn->tracks[0].sample(anim->time()));
        const Quat a = leaf->localRotation(), b = probe.localRotation();
        // Bytes rather than ==, which would take 0 and -0 for equal.
        ASSERT_EQ(std::memcmp(&a, &b, sizeof(Quat)), 0) << "frame " << frame;
    }
}

// A track sampled with a cursor gives what a search from the start gives, whatever order
// the times come in; two keys share the time 1 (a jump from 10 to 20).
TEST(TrackSampling, TheCursorGivesTheSearchedValueInAnyOrder) {
    const TransformTrack track{"", TrackProperty::Position,
                               {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {1, {20, 0, 0}}, {2, {40, 0, 0}}, {4, {0, 0, 0}}}};
    // The times jump back and forth so that the cursor has to move both ways. At 1 the later of
    // the two keys counts, giving 20, while 0.999 still belongs to the first stretch, 9.99. At 3,
    // halfway from 40 down to 0, the value is 20. Before the first key and after the last, the end
    // key's value holds.
    const std::pair<float, float> cases[] = {{0.5f, 5},  {1.5f, 30}, {3, 20}, {1, 20},   {0.25f, 2.5f},
                                             {-1, 0},    {5, 0},     {3.5f, 10}, {2, 40}, {0.999f, 9.99f}};
    // Shared by all cases on purpose: each starts from where the one before left it.
    std::size_t cursor = 0;
    for (auto [t, x] : cases) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(track.sample(t, cursor).x, x, 1e-4f);
        EXPECT_EQ(track.sample(t, cursor), track.sample(t));
    }
    // The track has five keys, so 99 is out of range as well; sampling has to cope with it instead
    // of using it as an index.
    std::size_t wild = 99;  // a cursor from another track
    EXPECT_EQ(track.sample(1.5f, wild), track.sample(1.5f));
}

TEST(AnimationData, BrokenClipsFailTheSceneWithThePlace) {
    struct Case {
        const char* clips;
        const char* expected;
    };
    // Each message names the file and the path of the faulty value within it. For a clip kept in
    // its own file, the scene's place comes first and then the place inside the clip file.
    const Case cases[] = {
        {R"([{"name": "Spin", "inline": {"tracks": [{"path": "", "property": "spin", "keys": [[0, [0, 0, 0]]]}]}}])",
         "fixture.json: /objects/0/components/0/clips/0/inline/tracks/0/property: expected \"position\", \"rotation\" or "
         "\"scale\""},
        {R"([{"name": "Slam", "inline": {"length": 1, "events": [{"time": 0.5, "method": "Slamm"}]}}])",
         "fixture.json: /objects/0/components/0/clips/0/inline/events/0/method: no registered class has a method 'Slamm'"},
        {R"([{"clip": "broken_track"}])",
         "fixture.json: /objects/0/components/0/clips/0/clip: missing clip 'broken_track': anim/broken_track.clip.json: "
         "/tracks/0/keys/1/1: expected a list of 3 numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips);
        World world{WorldConfig{HH_TEST_DATA}};
        std::vector<std::string> errors;
        // The case's text is the whole "clips" list, so the paths above all begin at the first
        // object's first component.
        std::string scene = std::string(R"({"objects": [{"name": "D", "components": [{"type": "Animation", "clips": )") +
                            c.clips + "}]}]}";
        EXPECT_FALSE(world.scenes().loadFromText(scene, "fixture.json", LoadMode::Single, &errors));
        // Stops the test here if nothing was reported, since front() needs at least one entry.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    }
}

}  // namespace
}  // namespace hh::test
