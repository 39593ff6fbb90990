/*
 * Drives the game manager through small gameplay and punishment scenes and checks what a player
 * would notice: panels, canvas order, time scale, coins, toasts and requests for interstitials.
 * Each test boots the ad manager's scene if it wants one, then the scene under test, calls
 * operations on the manager and moves the world on in fixed steps. Timed effects are checked
 * shortly before and shortly after they are due. Interstitials are counted from log lines, so what
 * matters is the count or its change. The ad manager keeps state for the whole process, which is
 * reset before and after each test.
 */
#include "game/flow/GameManger.h"

#include "game/ads/Ads_Manager.h"
#include "game/economy/CoinsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Reachability.h"
#include "platform/services/Settings.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace hh::game {
namespace {

// At this step a tenth of a second is six frames, so checks placed 0.1 s either side of a due time
// tolerate a frame of rounding.
constexpr float kStep = 1.0f / 60.0f;

// The ad manager lives in a scene of its own that it outlives, as in the game.
constexpr const char* kAdsScene = R"({"objects": [{"name": "Ads", "components": [{"type": "Ads_Manager"}]}]})";

// The fixture build list: a gameplay scene right after its menu, its punishment scene
// right after it, and one more scene in front so that an index off by one shows.
const std::vector<std::string> kBuild = {"flow_other", "flow_menu", "flow_game", "flow_punish"};

// Tests fill this with designated initialisers, which must follow the order of declaration, so
// reordering the fields breaks those calls.
struct Options {
    bool adManager = true;
    bool interstitialFills = true;
    bool rewardedFills = true;
};

// Tests call boot once and may call load again to enter a scene anew; the world, the store and the
// ad manager carry over between loads, while the manager pointer is replaced.
class Flow : public hh::test::SceneWorld {
protected:
    void SetUp() override {
        // Comes before the world is built so that nothing left by an earlier test in the same
        // process is seen.
        Ads_Manager::resetProcessState();
        SceneWorld::SetUp();
        network = &static_cast<NetworkSwitch&>(world.provide<Network>(std::make_unique<NetworkSwitch>()));
        // The clips are added before any scene loads; the first-line test recognises its clip by
        // the name voice0.
        for (const char* clip : {"voice0", "voice1", "voice2"}) world.assets().add<AudioClip>(clip, silentClip(2));
        world.scenes().setBuildList(kBuild);
    }
    void TearDown() override { Ads_Manager::resetProcessState(); }

    // The order matters: settings first so that the ad manager starts with them, then its scene,
    // then the scene under test. The half second covers the 0.1 s SDK start and the 0.1 s loads,
    // and is over before the manager under test exists, so it does not count in its timings.
    void boot(const std::string& scene, Options o = {}) {
        world.provide(hh::test::quickSandboxSettings(o.interstitialFills, o.rewardedFills));
        if (o.adManager) {
            loadText(kAdsScene, "ads.json");
            world.runFor(0.5f, kStep);  // the SDK starts and both advertisements load
        }
        load(scene);
    }
    // Takes one step so that the manager has started before it is used, then fetches it through
    // the static instance. Tests that time things count from here.
    void load(const std::string& scene) {
        loadScene(scene);
        world.step(kStep);
        manager = GameManger::instance.get();
        ASSERT_NE(manager, nullptr);
    }
    std::string text(const char* path) { return find(path).getComponent<Text>()->text; }
    int canvasOrder() { return find("Canvas").getComponent<Canvas>()->sortingOrder; }
    float timeScale() { return world.time().timeScale(); }
    // Counts from the start of the test, so requests made by earlier calls are included.
    int interstitialRequests() const { return log.count("interstitial requested"); }
    const std::vector<std::string>& toasts() { return LocalAndroidBridge::of(world)->toasts(); }
    // Goes through the method's name as a string, so an unknown name fails here instead of passing
    // unnoticed.
    void call(const std::string& method) { ASSERT_TRUE(callMethod(manager->object(), "GameManger", method, {})); }
    void offline() { network->set(NetworkReachability::NotReachable); }

    NetworkSwitch* network = nullptr;
    // Belongs to the scene last loaded through load. After any other scene change use
    // GameManger::instance, as this still points at the old one.
    GameManger* manager = nullptr;
    LogCapture log;
};

TEST_F(Flow, StartPlaysTheFirstLineAt4sAndActivatesFatherAt6s) {
    boot("flow_game");
    auto* voice = find("Manager").getComponent<AudioSource>();
    world.runFor(3.9f, kStep);
    EXPECT_FALSE(voice->isPlaying());
    world.runFor(0.2f, kStep);
    EXPECT_EQ(voice->clip.name(), "voice0");
    EXPECT_TRUE(voice->isPlaying());
    // The times add up from the load: 3.9 and 4.1 s around the line, 5.9 and 6.1 s around Father.
    world.runFor(1.8f, kStep);
    EXPECT_FALSE(active("Father"));
    world.runFor(0.2f, kStep);
    EXPECT_TRUE(active("Father"));
}

TEST_F(Flow, StartShowsTheStoredCoins) {
    // Stored before boot, because the coin text is filled in when the manager starts.
    store->setInt("coins", 120);
    boot("flow_game", {.adManager = false});
    EXPECT_EQ(text("Canvas/Coins"), "120");
}

TEST_F(Flow, PunishmentSceneSchedulesNothingAndHasNoBreak) {
    boot("flow_punish");
    // Past both the 6 s at which Father would come and the 60 s at which a break would. A clock
    // still at 0 shows that play time is not even counted here.
    world.runFor(61, kStep);
    EXPECT_FALSE(active("Father"));
    EXPECT_FALSE(active("Canvas/AdComing"));
    EXPECT_FLOAT_EQ(manager->currentTime, 0);
}

// A pause at 59 s of play resets the count: the break comes after 60 s more of play,
// however long the pause lasted.
TEST_F(Flow, PausingAt59sPutsTheBreakAFurther60sAway) {
    boot("flow_game");
    find("Targets/A").setActive(false);
    world.runFor(59, kStep);
    EXPECT_FALSE(active("Canvas/AdComing"));

    manager->OnPause();
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(active("Canvas/PausePanel"));
    EXPECT_FALSE(active("Canvas/Controls"));
    EXPECT_EQ(canvasOrder(), 3);
    // The pause itself requests an interstitial, so the break later brings the count to 2.
    EXPECT_EQ(interstitialRequests(), 1);
    // Time stands still at scale 0, so these 10 s must add nothing to the count towards the break.
    world.runFor(10, kStep);

    manager->OnResume();
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_TRUE(active("Canvas/Controls"));
    EXPECT_EQ(canvasOrder(), 0);
    // Without the reset the break would have come 1 s after the resume, 59 s having been played
    // already.
    world.runFor(59.5f, kStep);
    EXPECT_FALSE(active("Canvas/AdComing"));
    // Switched off by hand just before the break, long after the start-up switch, so finding it on
    // afterwards shows that the break brought it back.
    find("Targets/A").setActive(false);

    world.runFor(1, kStep);
    EXPECT_TRUE(active("Canvas/AdComing"));
    EXPECT_EQ(canvasOrder(), 3);
    EXPECT_TRUE(active("Targets/A"));
    // The break falls 60 s after the resume and this is at 60.5 s, so a restarted clock reads
    // about half a second.
    EXPECT_LT(manager->currentTime, 1);
    // The notice comes first and the request follows about 2 s later, so the count is still the
    // one from the pause.
    EXPECT_EQ(interstitialRequests(), 1);

    world.runFor(2.1f, kStep);
    EXPECT_FALSE(active("Canvas/AdComing"));
    EXPECT_EQ(canvasOrder(), 0);
    EXPECT_EQ(interstitialRequests(), 2);
}

TEST_F(Flow, FailStopsTimeShowsTheFailPanelAndRequestsAnInterstitial) {
    boot("flow_game");
    // Gives the clock a value other than 0, so that the check below shows a reset.
    world.runFor(30, kStep);
    call("OnFail");
    EXPECT_EQ(timeScale(), 0);
    EXPECT_FLOAT_EQ(manager->currentTime, 0);
    EXPECT_TRUE(active("Canvas/FailPanel"));
    EXPECT_FALSE(active("Canvas/Controls"));
    EXPECT_EQ(interstitialRequests(), 1);
    // Together with the 30 s before this makes 70 s, enough for a break if the clock still ran.
    world.runFor(40, kStep);  // no break while time stands still
    EXPECT_FALSE(active("Canvas/AdComing"));
}

struct SceneChange {
    const char* name;
    const char* from;
    const char* operation;
    const char* loaded;
    int loadedIndex;
    // Requests made by the change alone, taken as a difference from the count just before it.
    int interstitials;
};

class SceneChanges : public Flow, public ::testing::WithParamInterface<SceneChange> {};

// From a stopped game (time scale 0) each change lands in its scene by build index,
// with time running again.
TEST_P(SceneChanges, LoadByBuildIndex) {
    const SceneChange& c = GetParam();
    boot(c.from);
    world.time().setTimeScale(0);
    const int before = interstitialRequests();
    call(c.operation);
    // The new scene is looked at only after a step. From then on the manager pointer is stale, so
    // the checks go through the world.
    world.step(kStep);
    ASSERT_NE(world.scenes().activeScene(), nullptr);
    EXPECT_EQ(world.scenes().activeScene()->name(), c.loaded);
    EXPECT_EQ(world.scenes().activeBuildIndex(), c.loadedIndex);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(interstitialRequests() - before, c.interstitials);
}

// Indices count from 0 in kBuild. From gameplay at 2 a restart stays at 2 and home is 2 - 1 = 1;
// from punishment at 3 a restart goes to 3 - 1 = 2 and home to 3 - 2 = 1. Only the restart within
// gameplay requests no interstitial.
INSTANTIATE_TEST_SUITE_P(
    Flow, SceneChanges,
    ::testing::Values(SceneChange{"RestartGameplay", "flow_game", "OnRestart", "flow_game", 2, 0},
                      SceneChange{"HomeFromGameplay", "flow_game", "OnHome", "flow_menu", 1, 1},
                      SceneChange{"RestartPunishment", "flow_punish", "OnRestart", "flow_game", 2, 1},
                      SceneChange{"HomeFromPunishment", "flow_punish", "OnHome", "flow_menu", 1, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Flow, SceneOutsideTheBuildListIsNotChanged) {
    boot("flow_game");
    // Leaves flow_game without a build index, so there is no neighbour to count from. It is then
    // loaded again by name, so that the active scene is one outside the list.
    world.scenes().setBuildList({"flow_menu"});
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadNow("flow_game", LoadMode::Single, &errors));
    world.step(kStep);
    // Uses the instance, since loadNow has replaced the scene that the fixture's pointer belongs
    // to.
    GameManger::instance->OnHome();
    world.step(kStep);
    EXPECT_EQ(world.scenes().activeScene()->name(), "flow_game");
    EXPECT_TRUE(log.contains("not in the build list"));
}

struct Countdown {
    float at;  // seconds after AdBreakTimer
    const char* digit;
    bool panel;
    int interstitials;
};

// The 3 stays until 1.8 s, the 2 until 2.8 s and the 1 until 3.8 s; then the panel closes and the
// interstitial is requested. The text is not cleared, so the last check still reads "1" behind the
// hidden panel.
TEST_F(Flow, CountdownShows3For1Point8sThen2And1ThenRequestsTheInterstitial) {
    boot("flow_game");
    const Countdown checks[] = {{0, "3", true, 0},   {1.7f, "3", true, 0}, {1.9f, "2", true, 0}, {2.7f, "2", true, 0},
                                {2.9f, "1", true, 0}, {3.7f, "1", true, 0}, {3.9f, "1", false, 1}};
    // Raised by hand, because AdBreakTimer is called directly here; otherwise the final check for
    // 0 would prove nothing.
    find("Canvas").getComponent<Canvas>()->sortingOrder = 3;
    manager->AdBreakTimer();
    float now = 0;
    for (const Countdown& c : checks) {
        world.runFor(c.at - now, kStep);
        now = c.at;
        EXPECT_EQ(text("Canvas/AdBreak/Timer"), c.digit) << "at " << c.at;
        EXPECT_EQ(active("Canvas/AdBreak"), c.panel) << "at " << c.at;
        EXPECT_EQ(interstitialRequests(), c.interstitials) << "at " << c.at;
    }
    EXPECT_EQ(canvasOrder(), 0);
}

TEST_F(Flow, CountdownWithoutInternetToastsAndClosesAtOnce) {
    boot("flow_game");
    offline();
    find("Canvas").getComponent<Canvas>()->sortingOrder = 3;
    // No time is run after this call: the panel, the canvas order and the toast must all be
    // settled when it returns.
    manager->AdBreakTimer();
    EXPECT_FALSE(active("Canvas/AdBreak"));
    EXPECT_EQ(text("Canvas/AdBreak/Timer"), "");
    EXPECT_EQ(canvasOrder(), 0);
    EXPECT_EQ(toasts(), std::vector<std::string>{"No Internet Connection!"});
}

struct Skip {
    const char* name;
    const char* scene;
    const char* operation;
    bool online;
    bool fills;
    bool toast;
    // A skipped cutscene shows as StartCutscene going off, a skipped punishment as the fail panel
    // coming on, so probeActive has opposite meanings in the two scenes.
    const char* probe;  // the object that tells whether the skip happened
    bool probeActive;
    bool adManager = true;
};

class Skips : public Flow, public ::testing::WithParamInterface<Skip> {};

TEST_P(Skips, NeedAReadyInterstitial) {
    const Skip& c = GetParam();
    boot(c.scene, {.adManager = c.adManager, .interstitialFills = c.fills});
    // Switched off only after boot, so the interstitial is already loaded and the missing
    // connection alone refuses the skip.
    if (!c.online) offline();
    call(c.operation);
    EXPECT_EQ(active(c.probe), c.probeActive);
    EXPECT_EQ(toasts().size(), c.toast ? 1u : 0u);
    if (c.toast) {
        EXPECT_EQ(toasts().front(), "No Internet Connection!");
    }
}

// The same toast appears whether the connection, the advertisement or the ad manager is missing.
// The last row is offline yet expects no toast, so outside a punishment scene the call must end
// before it looks at the connection.
INSTANTIATE_TEST_SUITE_P(
    Flow, Skips,
    ::testing::Values(
        Skip{"CutsceneSkipped", "flow_game", "On_Skip_FirstCutscene", true, true, false, "StartCutscene", false},
        Skip{"CutsceneOffline", "flow_game", "On_Skip_FirstCutscene", false, true, true, "StartCutscene", true},
        Skip{"CutsceneNothingLoaded", "flow_game", "On_Skip_FirstCutscene", true, false, true, "StartCutscene", true},
        Skip{"PunishmentSkipped", "flow_punish", "OnSkip_Punishment", true, true, false, "Canvas/FailPanel", true},
        Skip{"PunishmentOffline", "flow_punish", "OnSkip_Punishment", false, true, true, "Canvas/FailPanel", false},
        Skip{"CutsceneNoAdManager", "flow_game", "On_Skip_FirstCutscene", true, true, true, "StartCutscene", true, false},
        Skip{"PunishmentNoAdManager", "flow_punish", "OnSkip_Punishment", true, true, true, "Canvas/FailPanel", false,
             false},
        Skip{"PunishmentSkipInGameplayDoesNothing", "flow_game", "OnSkip_Punishment", false, true, false,
             "Canvas/FailPanel", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Flow, RatingPanelShowsOnTheFirstCutsceneEndOfAnInstallationOnly) {
    boot("flow_game");
    manager->After_Startcutscene();
    EXPECT_FALSE(active("StartCutscene"));
    EXPECT_TRUE(active("Player"));
    EXPECT_TRUE(active("Canvas/RateUs"));
    EXPECT_FALSE(active("Canvas/Controls"));
    EXPECT_EQ(store->getInt("ingamerating"), 1);

    // A fresh scene with the same store: the rating flag written above is still 1, so the controls
    // come up in place of the panel.
    load("flow_game");
    manager->After_Startcutscene();
    EXPECT_FALSE(active("Canvas/RateUs"));
    EXPECT_TRUE(active("Canvas/Controls"));
}

// The cutscene's end schedules the first line again; whichever call comes first plays
// it and cancels the other, so the line and Father come once.
TEST_F(Flow, FirstLineRunsOnceWhenTheCutsceneEndsBeforeIt) {
    boot("flow_game");
    world.runFor(3, kStep);
    manager->After_Startcutscene();
    auto* voice = find("Manager").getComponent<AudioSource>();
    world.runFor(1.1f, kStep);
    EXPECT_TRUE(voice->isPlaying());
    // The voice is stopped here and Father switched off below, so that a second run of either
    // would be seen.
    voice->stop();
    world.runFor(2, kStep);
    EXPECT_TRUE(active("Father"));
    find("Father").setActive(false);
    // Reaches 9.1 s of play, 6.1 s after the cutscene's end, to give a second schedule time to
    // show itself.
    world.runFor(3, kStep);
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_FALSE(active("Father"));
}

TEST_F(Flow, FiftyCoinsFrom120Leave170AndBringTheTargetBackAfter15s) {
    boot("flow_game");
    store->setInt("coins", 120);
    world.runFor(3, kStep);  // past the targets' start-up switch
    find("Canvas/CoinsPanel").setActive(true);
    find("Targets/B").setActive(false);
    // Tells the manager which target the coins bring back. Target B was switched off by hand above
    // to stand for a caught one.
    manager->Died_Monster = &find("Targets/B");
    // Any value other than 1 will do; it makes the return to normal speed visible.
    world.time().setTimeScale(0.25f);

    call("getfiftycoins");
    EXPECT_EQ(store->getInt("coins"), 170);
    EXPECT_EQ(text("Canvas/Coins"), "170");
    EXPECT_FALSE(active("Canvas/CoinsPanel"));
    EXPECT_TRUE(active("Canvas/Cash"));
    EXPECT_EQ(timeScale(), 1);
    world.runFor(14.9f, kStep);
    EXPECT_FALSE(active("Targets/B"));
    world.runFor(0.2f, kStep);
    EXPECT_TRUE(active("Targets/B"));
    EXPECT_FALSE(active("Canvas/Cash"));
}

// Coin offers pay through the wallet's range guard, with or without a wallet in the
// scene: a balance near the int range is held at its top, never wrapped.
TEST_F(Flow, CoinOffersNearTheTopOfTheRangeAreHeldThere) {
    constexpr int kTop = std::numeric_limits<int>::max();
    boot("flow_game");
    for (bool wallet : {true, false}) {
        SCOPED_TRACE(wallet ? "with a wallet" : "without a wallet");
        // Loads anew for each pass, so the wallet reference dropped in the second pass belongs to
        // a fresh manager.
        load("flow_game");
        if (!wallet) manager->coinsmanager.reset();
        // Adding 50 would overshoot the top by 30, so the balance must stop at kTop and log
        // exactly one warning.
        store->setInt("coins", kTop - 20);
        const int warnings = log.count(LogLevel::Warn, "economy");
        call("getfiftycoins");
        EXPECT_EQ(store->getInt("coins"), kTop);
        EXPECT_EQ(text("Canvas/Coins"), std::to_string(kTop));
        EXPECT_EQ(log.count(LogLevel::Warn, "economy"), warnings + 1);
    }
}

struct Reward {
    const char* name;
    bool adManager;
    bool fills;
    // The balance expected from a start of 5: 105 when the video pays its 100, and 5 when nothing
    // is paid.
    int coins;
};

class CoinVideos : public Flow, public ::testing::WithParamInterface<Reward> {};

TEST_P(CoinVideos, PayOnlyForAWatchedVideo) {
    const Reward& c = GetParam();
    boot("flow_game", {.adManager = c.adManager, .rewardedFills = c.fills});
    store->setInt("coins", 5);
    find("Canvas/CoinsPanel").setActive(true);
    call("getcoins");
    // The payment comes when the video closes; the sandbox video takes 0.1 s, so half a second is
    // ample.
    world.runFor(0.5f, kStep);
    EXPECT_EQ(store->getInt("coins"), c.coins);
    // The panel closes only on payment, so a player who got nothing can still try again from it.
    EXPECT_EQ(active("Canvas/CoinsPanel"), c.coins == 5);
    if (c.coins != 5) {
        EXPECT_EQ(text("Canvas/Coins"), std::to_string(c.coins));
    }
}

INSTANTIATE_TEST_SUITE_P(Flow, CoinVideos,
                         ::testing::Values(Reward{"Watched", true, true, 105}, Reward{"NothingLoaded", true, false, 5},
                                           Reward{"NoAdManager", false, true, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Flow, HintVideoOpensTheHintPanel) {
    boot("flow_game");
    call("gethint");
    // Checked right after the call: the panel must wait for the video to be watched.
    EXPECT_FALSE(active("Canvas/Hint"));
    world.runFor(0.5f, kStep);
    EXPECT_TRUE(active("Canvas/Hint"));
}

struct Notice {
    const char* operation;
    const char* panel;
    float seconds;  // how long it stays up
};

class Notices : public Flow, public ::testing::WithParamInterface<Notice> {};

// A second call while the notice is up is absorbed by the first hide, so the notice
// shown next is not cut short by a left-over hide.
TEST_P(Notices, StayUpForTheirTimeAndHideOnce) {
    const Notice& c = GetParam();
    boot("flow_game");
    call(c.operation);
    EXPECT_TRUE(active(c.panel));
    world.runFor(c.seconds / 2, kStep);
    // For the 3 s notice: shown at 0 and called again at 1.5 s, it is still up at 2.9 s and gone
    // at 3.1 s. Shown afresh at 3.1 s, it is checked at 4.7 s, after the 4.5 s at which a hide
    // left by the second call would strike.
    call(c.operation);
    world.runFor(c.seconds / 2 - 0.1f, kStep);
    EXPECT_TRUE(active(c.panel));
    world.runFor(0.2f, kStep);
    EXPECT_FALSE(active(c.panel));
    call(c.operation);
    world.runFor(c.seconds / 2 + 0.1f, kStep);  // past the time of the absorbed hide
    EXPECT_TRUE(active(c.panel));
}

INSTANTIATE_TEST_SUITE_P(Flow, Notices,
                         ::testing::Values(Notice{"UnlockDoorImage", "Canvas/DoorUnlocked", 3},
                                           Notice{"OnScreenCoinsEffect", "Canvas/CoinShower", 2}),
                         [](const auto& p) { return std::string(p.param.operation); });

TEST_F(Flow, AdLoadingScreenShowsForTwoSecondsThenTheInterstitial) {
    boot("flow_game");
    call("OnAdsScreenPanel");
    world.runFor(1.9f, kStep);
    EXPECT_TRUE(active("Canvas/AdLoadingScreen"));
    // The request must wait until the screen has closed, so none is logged while it shows.
    EXPECT_EQ(interstitialRequests(), 0);
    world.runFor(0.2f, kStep);
    EXPECT_FALSE(active("Canvas/AdLoadingScreen"));
    EXPECT_EQ(interstitialRequests(), 1);
}

// Both targets go off at about 1.5 s and are back by 2.6 s. Tests that set a target by hand first
// run past this, or the switch would undo their setting.
TEST_F(Flow, TargetsAreSwitchedOffAndOnAfterActivation) {
    boot("flow_game");
    world.runFor(1.4f, kStep);
    EXPECT_TRUE(active("Targets/A"));
    world.runFor(0.2f, kStep);
    EXPECT_FALSE(active("Targets/A"));
    EXPECT_FALSE(active("Targets/B"));
    world.runFor(1, kStep);
    EXPECT_TRUE(active("Targets/A"));
    EXPECT_TRUE(active("Targets/B"));
}

TEST_F(Flow, FirstLiveManagerIsTheInstance) {
    boot("flow_game", {.adManager = false});
    GameManger* first = manager;
    std::vector<std::string> errors;
    // Loaded beside the first scene, so two managers live at once and the later one must not take
    // over the instance.
    ASSERT_TRUE(world.scenes().loadNow("flow_punish", LoadMode::Additive, &errors));
    EXPECT_EQ(GameManger::instance.get(), first);
    // Once the first manager has gone with its scene, the instance must pass to the new one, told
    // apart here by its punishment flag.
    load("flow_punish");
    EXPECT_TRUE(GameManger::instance->isPunishment);
}

}  // namespace
}  // namespace hh::game
