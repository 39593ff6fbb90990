/*
 * Checks the start of play, lives and respawning, danger sounds, pausing, settings and being
 * caught, all on the scene PlayerRoom loads. StartOfPlay calls load() inside the test because the
 * store must be filled first; Control loads in SetUp, so its tests and those of Catch begin with
 * play under way. The tests call the player's or the controller's methods directly and advance the
 * world in steps of kStep. They then read the result from the canvas objects, the playing clips,
 * the store and the player's fields. Timed events are mostly pinned by one look shortly before the
 * moment and one shortly after.
 */
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/game/player/PlayerRoom.h"
#include "tests/platform/audio/RecordingBackend.h"

namespace hh::game::test {
namespace {

// With present false nothing is written to the store, and volume and sensitivity hold the defaults
// the game must fall back on.
struct Stored {
    const char* name;
    bool present;
    float volume;
    float sensitivity;
};

class StartOfPlay : public PlayerRoom, public ::testing::WithParamInterface<Stored> {};

TEST_P(StartOfPlay, LoadsVolumeAndSensitivityOrTheirDefaults) {
    if (GetParam().present) {
        store->setFloat("Volume", GetParam().volume);
        store->setFloat("Sensitivity", GetParam().sensitivity);
    }
    load();
    EXPECT_FLOAT_EQ(AudioListener::volume(), GetParam().volume);
    EXPECT_FLOAT_EQ(find("Canvas/Volume").getComponent<Slider>()->value(), GetParam().volume);
    EXPECT_FLOAT_EQ(player->mouseSensetivity, GetParam().sensitivity);
    EXPECT_FLOAT_EQ(find("Canvas/Sensitivity").getComponent<Slider>()->value(), GetParam().sensitivity);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(GameControll, StartOfPlay,
                         ::testing::Values(Stored{"Stored", true, 0.4f, 120}, Stored{"Defaults", false, 1, 50}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerRoom, StartPlacesPlayerAndMotherAtTheirSpawnsAndHidesThePointer) {
    load();
    EXPECT_NEAR(player->transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(normalizeAngle(player->transform().eulerAngles().y), 90, 0.01f);
    EXPECT_NEAR(distance(mother->transform().position(), Vec3(5, 0, 5)), 0, 1e-4f);
    EXPECT_TRUE(mother->object().activeSelf());
    EXPECT_FALSE(player->locked);
    EXPECT_FALSE(input().pointerVisible());
    EXPECT_TRUE(input().pointerLocked());
    EXPECT_EQ(playing("Canvas/Fade"), "FadeOut");
}

class Control : public PlayerRoom {
protected:
    // Overriding SetUp replaces the base's, so it is called by hand, and before load().
    void SetUp() override {
        PlayerRoom::SetUp();
        load();
    }
    int lives() { return control->lifeCount; }
    std::string livesShown() { return find("Canvas/Lives/Count").getComponent<Text>()->text; }
};

// Each lost life: the kill wait (3 s), the fade-in (1 s), the count shown for 3 s,
// then a respawn; with one life left the kill wait ends the game instead.
TEST_F(Control, ThreeLivesCount2Then1ThenGameOver) {
    // Set to 1 so that the 0 read at the end proves the game over cleared it; a missing key would
    // read as -1 there.
    store->setInt("HasSaveGame", 1);
    world.runFor(0.5f, kStep);  // past the body's enabling of the start
    // Play starts with three lives: the two passes leave 2 and then 1, and the catch after the
    // loop meets the last one.
    for (const char* shown : {"2", "1"}) {
        player->CatchPlayer(1, {});
        player->CatchPlayer(2, {});
        EXPECT_EQ(playing("Player/Camera"), "CameraHit");
        // Off the spawn, so that x near 0 later proves a respawn and not a player who never moved.
        teleport(3);
        // The count is due at 3 + 1 = 4 s: at 3.9 s the fade-in still plays and the count is
        // hidden, at 4.1 s it shows.
        world.runFor(3.9f, kStep);
        EXPECT_FALSE(active("Canvas/Lives"));
        EXPECT_EQ(playing("Canvas/Fade"), "FadeIn");
        world.runFor(0.2f, kStep);
        EXPECT_TRUE(active("Canvas/Lives"));
        EXPECT_EQ(livesShown(), shown);
        EXPECT_EQ(playing("Canvas/Lives"), "LifesCount");
        EXPECT_TRUE(player->locked);

        // This reaches 7.1 s, just past the 7 s at which the count closes and the player respawns.
        world.runFor(3, kStep);
        EXPECT_FALSE(active("Canvas/Lives"));
        EXPECT_FALSE(player->locked);
        EXPECT_NEAR(player->transform().position().x, 0, 0.01f);
        EXPECT_FALSE(body->enabled());
        // The body comes back a little after the respawn; waiting for it lets the next pass start
        // from the same state as the first.
        world.runFor(0.5f, kStep);
        EXPECT_TRUE(body->enabled());
    }
    EXPECT_EQ(lives(), 1);
    player->CatchPlayer(1, {});
    player->CatchPlayer(2, {});
    teleport(3);
    world.runFor(4.1f, kStep);
    EXPECT_TRUE(active("Canvas/GameOver"));
    EXPECT_EQ(store->getInt("HasSaveGame", -1), 0);
    EXPECT_EQ(lives(), 1);
    // A respawn would have come at 7 s; this runs to 9.1 s to show that none does.
    world.runFor(5, kStep);
    EXPECT_FALSE(active("Canvas/Lives"));
    EXPECT_TRUE(player->locked);  // no respawn
    EXPECT_NEAR(player->transform().position().x, 3, 0.01f);
}

// The look settings and both locks are first moved off their respawn values, so one that Respawn
// left alone would fail. clampX is the exception: its 40 must survive although the camera itself
// turns back to level.
TEST_F(Control, RespawnResetsTheLookButKeepsThePitchCount) {
    player->clampX = 40;
    player->clampByY = true;
    player->clampXaxis = Vec2(-10, 10);
    camera().setLocalEulerAngles(Vec3(-40, 0, 0));
    player->locked = true;
    player->lockedMovement = true;
    control->Respawn();
    EXPECT_FALSE(player->clampByY);
    EXPECT_EQ(player->clampXaxis, Vec2(-90, 90));
    EXPECT_FLOAT_EQ(player->clampX, 40);
    EXPECT_NEAR(angleBetween(camera().localRotation(), kIdentity), 0, 1e-3f);
    EXPECT_FALSE(player->locked);
    EXPECT_FALSE(player->lockedMovement);
    EXPECT_EQ(playing("Player/Camera"), "CameraIdle");
}

// Rising takes 2 s for the full range, so 1 s gives 0.5 and 2.5 s must stop at 1. Falling takes 8
// s, so 4 s gives 0.5 and 9 s must stop at 0.
TEST_F(Control, DangerAmbienceFadesInOver2sAndOutOver8s) {
    auto* ambience = find("Ambience").getComponent<AudioSource>();
    mother->seePlayer = true;
    world.runFor(1, kStep);
    EXPECT_NEAR(ambience->volume, 0.5f, 0.01f);
    world.runFor(1.5f, kStep);
    EXPECT_FLOAT_EQ(ambience->volume, 1);
    mother->seePlayer = false;
    world.runFor(4, kStep);
    EXPECT_NEAR(ambience->volume, 0.5f, 0.01f);
    world.runFor(5, kStep);
    EXPECT_FLOAT_EQ(ambience->volume, 0);
}

// A chase starts with a sting where the player hears it; Mother losing and finding him
// again while the heartbeat is still loud stings no more, once it has faded it does.
TEST_F(Control, AChaseStartsWithAStingOnceTheDangerHadFaded) {
    auto backend = std::make_unique<hh::test::RecordingBackend>();
    // Taken before the pointer is moved away; from then on the AudioSystem owns the backend, and
    // this reference relies on it staying set.
    auto& recorded = *backend;
    AudioSystem::of(world).setBackend(std::move(backend));
    world.assets().add<AudioClip>("chase_sting", silentClip(1));
    find("Player/Camera").addComponent<AudioListener>();  // Mother, 7 m away, would be heard at a seventh
    const AudioClip* sting = world.assets().load<AudioClip>("chase_sting").get();
    // Compares clip pointers, so other sounds recorded during the chase are not counted.
    auto stings = [&] {
        int n = 0;
        for (auto& [handle, v] : recorded.voices) n += recorded.clips.at(v.clip) == sting;
        return n;
    };
    struct Phase {
        bool seen;
        float seconds;
        int stings;  // heard so far
    };
    // By the 2 s and 8 s fades, the volume is full after 2.1 s seen, falls only to 0.875 in 1 s
    // unseen and is full again after the next 0.5 s, so no second sting is due. The 8 s unseen
    // bring it down to 0, and the next sighting stings.
    const Phase phases[] = {
        {false, 0.5f, 0}, {true, 0.1f, 1}, {true, 2, 1},  // the chase: one sting
        {false, 1, 1},    {true, 0.5f, 1},                // lost for a moment, the heartbeat still loud
        {false, 8, 1},    {true, 0.1f, 2},                // faded: a new chase stings again
    };
    for (const Phase& p : phases) {
        mother->seePlayer = p.seen;
        world.runFor(p.seconds, kStep);
        EXPECT_EQ(stings(), p.stings) << "after " << p.seconds << " s " << (p.seen ? "seen" : "unseen");
    }
    EXPECT_NEAR(recorded.last().volume, 1, 1e-4f);  // at the player's ears: not faded by distance
}

// One method both pauses and resumes, so the second call must undo each change of the first.
TEST_F(Control, PauseGameTogglesTimeThePanelAndThePointer) {
    control->PauseGame();
    EXPECT_TRUE(control->pause);
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_EQ(world.time().timeScale(), 0);
    EXPECT_TRUE(input().pointerVisible());
    EXPECT_FALSE(input().pointerLocked());
    control->PauseGame();
    EXPECT_FALSE(control->pause);
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_EQ(world.time().timeScale(), 1);
    EXPECT_FALSE(input().pointerVisible());
    EXPECT_TRUE(input().pointerLocked());
}

TEST_F(Control, ConfigureApplyStoresTheSlidersAndUsesThem) {
    // Neither value is a default (1 and 50), so finding them in the store and in use shows that
    // ConfigureApply carried them there.
    find("Canvas/Volume").getComponent<Slider>()->setValue(0.3f);
    find("Canvas/Sensitivity").getComponent<Slider>()->setValue(80);
    control->ConfigureApply();
    EXPECT_FLOAT_EQ(store->getFloat("Volume"), 0.3f);
    EXPECT_FLOAT_EQ(store->getFloat("Sensitivity"), 80);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_FLOAT_EQ(player->mouseSensetivity, 80);
}

class Catch : public Control {};

// The cup and the crouch give the seizure something to undo: the hand must be empty and the body
// and camera back at standing height at once, without a world step in between.
TEST_F(Catch, SeizedThePlayerStandsLetsGoAndStops) {
    LogCapture log;
    holdCup();
    press("Crouch");
    world.runFor(0.5f, kStep);
    player->CatchPlayer(1, {});
    EXPECT_EQ(log.count("Here"), 1);
    EXPECT_TRUE(player->locked);
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(holdsCup());
    EXPECT_FALSE(player->crouch);
    EXPECT_FLOAT_EQ(body->height, player->normalHeight);
    EXPECT_EQ(camera().localPosition(), Vec3(0, player->cameraNormalOffset, 0));
    EXPECT_EQ(find("Canvas/Crouch").getComponent<Image>()->sprite, "stand");  // the icon is left as it was

    const Vec3 at = player->transform().position();
    // Walking and turning input is fed in while he is locked; neither his position nor clampY may
    // respond.
    input().setAxis("Vertical", 1);
    input().setAxis("Mouse X", 5);
    world.runFor(0.5f, kStep);
    EXPECT_EQ(player->transform().position(), at);
    EXPECT_FLOAT_EQ(player->clampY, 0);
}

// Mother's timeline: seized at 0, hit at 0.2 s, the hit lands at 1 s; the fail screen
// comes 2 s later and stops time, so the kill wait of the hit never ends.
TEST_F(Catch, TheAttemptIsLost2sAfterTheHitLands) {
    player->CatchPlayer(1, {});
    world.runFor(0.2f, kStep);
    player->CatchPlayer(2, {});
    world.runFor(0.8f, kStep);
    player->CatchPlayer(4, {});
    EXPECT_EQ(playing("Canvas/Blood"), "BloodFade");
    // The hit lands at 1 s, so the fail screen is due at 3 s: hidden at 2.9 s, shown at 3.1 s.
    world.runFor(1.9f, kStep);
    EXPECT_FALSE(active("Canvas/Fail"));
    world.runFor(0.2f, kStep);
    EXPECT_TRUE(active("Canvas/Fail"));
    EXPECT_FALSE(active("Canvas/Controls"));
    EXPECT_EQ(world.time().timeScale(), 0);
    // The hit at 0.2 s would end its 3 s wait at 3.2 s, but time stopped before that, so even 10 s
    // more cost no life.
    world.runFor(10, kStep);
    EXPECT_EQ(lives(), 3);
    EXPECT_FALSE(active("Canvas/Lives"));
}

TEST_F(Catch, HitInAHidingPlacePlaysTheGivenClipAndWaits4s) {
    holdCup();
    player->CatchPlayer(3, "CameraHit");
    EXPECT_EQ(playing("Player/Camera"), "CameraHit");
    EXPECT_TRUE(player->locked);
    EXPECT_FALSE(holdsCup());
    // The 4 s wait and the 1 s fade-in put the loss at 5 s: still three lives at 4.9 s, two at 5.1
    // s.
    world.runFor(4.9f, kStep);
    EXPECT_EQ(lives(), 3);
    world.runFor(0.2f, kStep);
    EXPECT_EQ(lives(), 2);
}

// The call by name passes the state alone, so the clip can be left out. State 7 must start
// nothing: 6 s outlast the longest path to a lost life, 5 s, and the lives stay at 3.
TEST_F(Catch, ByNameFormAndUnknownStates) {
    ASSERT_TRUE(callMethod(find("Player"), "PlayerController", "CatchPlayer", MethodArg{1}));
    EXPECT_TRUE(player->locked);
    player->CatchPlayer(7, {});
    world.runFor(6, kStep);
    EXPECT_EQ(lives(), 3);
    EXPECT_FALSE(active("Canvas/Fail"));
}

// With a manager, failing sets the time scale to 0, so a scale still at 1 shows that FailGame gave
// up.
TEST_F(Catch, FailGameWithoutAManagerDoesNothing) {
    world.destroy(find("Manager"));
    world.step(kStep);
    player->FailGame();
    EXPECT_EQ(world.time().timeScale(), 1);
}

}  // namespace
}  // namespace hh::game::test
