/*
 * Checks audio sources against a recording backend, which keeps the voices it was asked to play so
 * that their volume, pan, pause and stop state can be read back. Each test starts sounds on the
 * sources of a small room, steps the world and compares the source's own view with the backend's.
 * Starting and stopping reach the backend at once, while changes to fields or positions reach a
 * playing voice at the next step. Voices are looked up by number in the order they started,
 * beginning at 1.
 */
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/platform/audio/RecordingBackend.h"

#include <gtest/gtest.h>

#include <functional>

namespace hh::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// "beep" is 0.5 s long, "blip" 0.25 s.
const char* kRoom = R"({"objects": [
    {"name": "Camera", "components": [{"type": "AudioListener"}]},
    {"name": "Radio", "components": [{"type": "AudioSource", "clip": "beep", "volume": 0.5}]},
    {"name": "Fan", "components": [{"type": "AudioSource", "clip": "blip", "loop": true}]}
]})";

class AudioSourceTest : public ::testing::Test {
protected:
    // The backend goes in before the scene loads, so it is there for any sound the sources start.
    // The raw pointer stays usable only while the world keeps this backend; setting another one
    // leaves it dangling.
    void SetUp() override {
        auto b = std::make_unique<RecordingBackend>();
        backend = b.get();
        AudioSystem::of(world).setBackend(std::move(b));
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(kRoom, "fixture.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
        radio = world.find("Radio")->getComponent<AudioSource>();
        fan = world.find("Fan")->getComponent<AudioSource>();
        beep = world.assets().load<AudioClip>("beep");
        blip = world.assets().load<AudioClip>("blip");
    }

    World world{WorldConfig{HH_TEST_DATA}};
    RecordingBackend* backend = nullptr;
    AudioSource* radio = nullptr;
    AudioSource* fan = nullptr;
    // Declared after world, so these references are released before the world is destroyed.
    AssetRef<AudioClip> beep, blip;
};

TEST_F(AudioSourceTest, PlayingFlagFollowsTheClipLengthAndLoopsStayOn) {
    struct Case {
        const char* name;
        std::function<void()> start;
        float stillPlaying, stopped;  // seconds; stopped < 0: still playing much later
    };
    // Each pair of times brackets an end: 0.45 and 0.55 s around the 0.5 s clip, 0.2 and 0.3 s
    // around the 0.25 s one. In the third row the one-shot ends first, and the source counts as
    // playing until the longer clip is over.
    const Case cases[] = {
        {"clip", [this] { radio->play(); }, 0.45f, 0.55f},
        {"one-shot", [this] { radio->playOneShot(blip, 1); }, 0.2f, 0.3f},
        {"one-shot over a clip", [this] { radio->play(), radio->playOneShot(blip); }, 0.45f, 0.55f},
        {"looping clip", [this] { fan->play(); }, 0.45f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        // A negative stop time marks the looping case, which is also the only one played on the
        // fan.
        AudioSource* s = c.stopped < 0 ? fan : radio;
        world.runFor(c.stillPlaying, kStep);
        EXPECT_TRUE(s->isPlaying());
        // For the loop, 5 s more are 20 passes of its 0.25 s clip.
        world.runFor(c.stopped < 0 ? 5.0f : c.stopped - c.stillPlaying, kStep);
        EXPECT_EQ(s->isPlaying(), c.stopped < 0);
        s->stop();
        EXPECT_FALSE(s->isPlaying());
        EXPECT_TRUE(backend->soundingVolumes().empty());  // every voice ended in the backend too
    }
}

TEST_F(AudioSourceTest, SilentBackendKeepsTheSameTiming) {
    // A world of its own, in which the test sets no backend: the end of a clip has to come from
    // the source's clock, not from a report by the backend.
    World silent{WorldConfig{HH_TEST_DATA}};
    auto* s = silent.createObject("Radio").addComponent<AudioSource>();
    s->clip = silent.assets().load<AudioClip>("beep");
    s->play();
    silent.runFor(0.45f, kStep);
    EXPECT_TRUE(s->isPlaying());
    silent.runFor(0.1f, kStep);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, StandsStillAtTimeScaleZeroAndPausesTheVoices) {
    radio->play();
    fan->ignorePause = true;  // an interface sound goes on
    fan->play();
    world.runFor(0.25f, kStep);
    world.time().setTimeScale(0);
    // Voices are paused or resumed by the step that sees the new scale, not by setTimeScale
    // itself.
    world.step(kStep);
    EXPECT_TRUE(backend->voices.at(1).paused);
    EXPECT_FALSE(backend->voices.at(2).paused);

    radio->playOneShot(blip);  // started while paused: paused at once
    EXPECT_TRUE(backend->last().paused);
    world.runFor(3.0f, kStep);
    EXPECT_TRUE(radio->isPlaying());
    // The clip stands where the pause caught it, at 0.25 s, even after 3 s of frames.
    EXPECT_NEAR(radio->time(), 0.25f, 0.01f);
    EXPECT_GT(fan->time(), 0.0f);  // it ran on real time

    world.time().setTimeScale(1);
    world.step(kStep);
    EXPECT_FALSE(backend->voices.at(1).paused);
    // The remaining 0.25 s of the clip and the whole one-shot, also 0.25 s long, both fit into
    // this run.
    world.runFor(0.3f, kStep);
    EXPECT_FALSE(radio->isPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeScalesEverySource) {
    radio->play();                    // 0.5
    fan->play();                      // 1
    radio->playOneShot(blip, 0.5f);   // 0.5 × 0.5
    AudioSource::playClipAtPoint(beep, {0, 0, 0}, 0.8f);  // at the listener
    // The volumes come in starting order, each the source's volume times that of the one-shot, if
    // any: 0.5, 1, 0.5 × 0.5 = 0.25, and 0.8 for the sound at a point.
    EXPECT_EQ(backend->soundingVolumes(), (std::vector<float>{0.5f, 1, 0.25f, 0.8f}));

    // Set for all listeners through the class. It halves the voices already sounding without
    // waiting for a step.
    AudioListener::setVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_EQ(backend->soundingVolumes(), (std::vector<float>{0.25f, 0.5f, 0.125f, 0.4f}));

    fan->stop();
    fan->play();  // new sounds start scaled
    EXPECT_FLOAT_EQ(backend->last().volume, 0.5f);
    radio->volume = 1;  // field changes reach the voice at the end of the frame
    // The new volume 1 is still scaled by the master volume, so the voice ends at 1 × 0.5.
    world.step(kStep);
    EXPECT_FLOAT_EQ(backend->voices.at(1).volume, 0.5f);

    AudioListener::setVolume(2);  // clamped
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioSourceTest, DistanceFadesSpatialSources) {
    struct Case {
        float blend, distance, expected;
    };
    radio->volume = 1;
    radio->minDistance = 1;
    radio->maxDistance = 10;
    radio->play();
    // Up to minDistance a source is heard in full; beyond it the volume is minDistance / distance,
    // so 1/4 at 4, and past maxDistance it is 0. The blend mixes this with the undamped volume: at
    // 0.5 and distance 4 that is 0.5 × 1 + 0.5 × 0.25 = 0.625. At blend 0 distance has no effect.
    for (Case c : {Case{1, 0.5f, 1}, Case{1, 4, 0.25f}, Case{0.5f, 4, 0.625f}, Case{1, 12, 0}, Case{0, 12, 1}}) {
        SCOPED_TRACE(c.distance);
        radio->spatialBlend = c.blend;
        radio->transform().setPosition({0, 0, c.distance});
        world.step(kStep);
        EXPECT_NEAR(backend->voices.at(1).volume, c.expected, 1e-5f);
    }
}

// A source standing still is heard anew when what it is heard from changes: the listener
// moving or turning, a parent of the source moving, another listener taking over.
TEST_F(AudioSourceTest, AStillSourceFollowsTheListenerAndItsOwnParents) {
    Object& shelf = world.createObject("Shelf");
    radio->transform().setParent(&shelf.transform(), true);
    radio->transform().setPosition({0, 0, 4});
    radio->volume = 1;
    radio->spatialBlend = 1;
    radio->minDistance = 1;
    radio->maxDistance = 20;
    radio->play();
    Transform& ear = world.find("Camera")->transform();
    Object& other = world.createObject("OtherEar");
    other.transform().setPosition({0, 0, 9});
    struct Case {
        const char* what;
        std::function<void()> change;
        float volume, pan;
    };
    // The changes add up, so the order matters. With the listener at z = 2, a source at 4 gives
    // 1/2; moving the shelf by 4 puts it at 8, so the distance is 6 and the volume 1/6. The last
    // listener, at 9, is 1 away and faces +Z, so the source is directly behind it: full volume and
    // no pan.
    const std::vector<Case> cases = {
        {"as placed", [] {}, 0.25f, 0},
        {"listener moved", [&] { ear.setPosition({0, 0, 2}); }, 0.5f, 0},
        {"listener turned", [&] { ear.setRotation(fromEuler({0, 90, 0})); }, 0.5f, -1},
        {"parent moved", [&] { shelf.transform().setPosition({0, 0, 4}); }, 1 / 6.0f, -1},
        {"another listener", [&] { world.find("Camera")->getComponent<AudioListener>()->setEnabled(false);
                                   other.addComponent<AudioListener>(); }, 1, -0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        world.step(kStep);
        EXPECT_NEAR(backend->voices.at(1).volume, c.volume, 1e-5f);
        EXPECT_NEAR(backend->voices.at(1).pan, c.pan, 1e-4f);
    }
}

TEST_F(AudioSourceTest, SpatialSourcesAreHeardFromTheirSide) {
    // The listener turned to face +X: its right is -Z, its left +Z.
    world.find("Camera")->transform().setRotation(fromEuler({0, 90, 0}));
    struct Case {
        float blend;
        Vec3 at;
        float pan;
    };
    radio->volume = 1;
    radio->play();
    // Pan is the sideways part of the direction to the source, scaled by the blend: at (3, 0, -3)
    // the source is 45° to the right, which gives sin 45° = 0.70711. A source exactly at the
    // listener has no direction and must give 0.
    for (Case c : {Case{1, {0, 0, -3}, 1}, Case{1, {0, 0, 3}, -1}, Case{1, {4, 0, 0}, 0}, Case{1, {3, 0, -3}, 0.70711f},
                   Case{0.5f, {0, 0, 3}, -0.5f}, Case{0, {0, 0, -3}, 0}, Case{1, {0, 0, 0}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.z << " blend " << c.blend);
        radio->spatialBlend = c.blend;
        radio->transform().setPosition(c.at);
        world.step(kStep);
        EXPECT_NEAR(radio->effectivePan(), c.pan, 1e-4f);
        EXPECT_NEAR(backend->voices.at(1).pan, c.pan, 1e-4f);  // the playing voice follows
    }
    // A one-shot starts from its side, and so does a sound at a point.
    radio->spatialBlend = 1;
    radio->transform().setPosition({0, 0, -3});
    radio->playOneShot(blip);
    // Read without a step in between: a new voice has to start with the right pan rather than be
    // corrected a frame later.
    EXPECT_NEAR(backend->last().pan, 1, 1e-4f);
    AudioSource::playClipAtPoint(blip, {0, 0, 5});
    EXPECT_NEAR(backend->last().pan, -1, 1e-4f);
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakePlaysOnActivation) {
    // Set after the scene has loaded, so it has not started anything yet; the first voice comes
    // from the explicit play().
    radio->playOnAwake = true;
    radio->play();
    radio->object().setActive(false);
    EXPECT_FALSE(radio->isPlaying());
    EXPECT_TRUE(backend->voices.at(1).stopped);

    LogCapture log;
    radio->play();
    EXPECT_TRUE(log.contains("cannot play a disabled or inactive source"));
    // The refused play() must not reach the backend, so the count stays at one until activation
    // starts the second voice.
    EXPECT_EQ(backend->voices.size(), 1u);

    radio->object().setActive(true);
    EXPECT_TRUE(radio->isPlaying());
    EXPECT_EQ(backend->voices.size(), 2u);
    radio->setEnabled(false);
    EXPECT_FALSE(radio->isPlaying());
}

TEST_F(AudioSourceTest, ChangingClipOrLoopReachesThePlayingSound) {
    fan->play();
    world.runFor(0.1f, kStep);
    fan->loop = false;  // the loop ends after its current pass
    world.step(kStep);
    EXPECT_FALSE(backend->voices.at(1).loop);
    // With the 0.1 s before and the single step, this makes about 0.22 s, still inside the 0.25 s
    // pass. The next 0.1 s carry it past the end.
    world.runFor(0.1f, kStep);
    EXPECT_TRUE(fan->isPlaying());
    world.runFor(0.1f, kStep);
    EXPECT_FALSE(fan->isPlaying());

    fan->loop = true;
    fan->play();
    // The source notices the missing clip in the next step and stops voice 2, its loop. The
    // one-shot is a voice of its own with its own clip, so it keeps the source playing for its 0.5
    // s.
    fan->clip = {};  // switching the motor off: the old clip's sound stops, the one-shot plays
    fan->playOneShot(beep);
    world.step(kStep);
    EXPECT_TRUE(backend->voices.at(2).stopped);
    EXPECT_TRUE(fan->isPlaying());
    world.runFor(0.5f, kStep);
    EXPECT_FALSE(fan->isPlaying());

    LogCapture log;
    fan->play();
    EXPECT_TRUE(log.contains("play without a clip"));
    EXPECT_FALSE(fan->isPlaying());
}

TEST_F(AudioSourceTest, ABackendSetWhilePlayingTakesOverTheLoopsButNotTheOneShots) {
    // Scenes start before the window's sound does: their ambiences must be heard once it does.
    fan->volume = 0.7f;
    fan->play();
    radio->play();
    radio->playOneShot(blip);
    world.runFor(0.1f, kStep);
    auto b = std::make_unique<RecordingBackend>();
    RecordingBackend* fresh = b.get();
    AudioSystem::of(world).setBackend(std::move(b));
    backend = nullptr;  // gone with the old backend
    // Three sounds were playing, but only the fan's loop is started again; the radio's clip and
    // its one-shot are not.
    ASSERT_EQ(fresh->voices.size(), 1u);
    EXPECT_TRUE(fresh->last().loop);
    EXPECT_NEAR(fresh->last().volume, 0.7f, 1e-5f);
    // The new backend is given the same clip object that the world's assets hold, not another
    // copy.
    EXPECT_EQ(fresh->clips.at(fresh->last().clip), &*blip);
    EXPECT_TRUE(fan->isPlaying());
    EXPECT_TRUE(radio->isPlaying());  // on, silently, until its clip ends
    // Stopping has to reach the voice in the new backend, which shows that the source now holds
    // that voice and not its old one.
    fan->stop();
    EXPECT_TRUE(fresh->last().stopped);
}

}  // namespace
}  // namespace hh::test
