/*
 * Plays the part of the game against SandboxAdNetwork: set a key, initialise, load, show, and let
 * the world run until the events arrive. The fixture turns events into short texts in one list, so
 * a test can compare their exact order. The SDK and the advertisements count real time, which
 * several tests prove by setting the time scale to zero. Most tests call ready() first, because
 * loads before initialisation are ignored.
 */
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Reachability.h"
#include "platform/services/SandboxAdNetwork.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace hh::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr float kStep = 1.0f / 60.0f;
// SetUp leaves the unit ids in the settings alone, so these have to match the ids that
// SandboxSettings assigns to each format.
const std::string kInter = "0000000000000001";
const std::string kRewarded = "0000000000000002";
const std::string kBanner = "0000000000000003";

// A sandbox network on its own, with every event it sends written down as
// "<format>.<event>" in order.
class Sandbox : public ::testing::Test {
protected:
    // Fixes every delay so that tests can step just short of it and just past it: 0.5 seconds to
    // initialise, 1 to load, 4 to watch and 1 to close early.
    void SetUp() override {
        SandboxSettings s;
        s.sdkInitDelay = 0.5f;
        for (auto& p : s.placements) {
            p.loadDelay = 1.0f;
            p.watchSeconds = 4.0f;
            p.closeEarlySeconds = 1.0f;
            p.revenue = 0.02;
            p.network = "Test Network";
        }
        // The network is provided before the sandbox, whose loads depend on reachability.
        world.provide<Network>(std::make_unique<NetworkSwitch>());
        sandbox = &static_cast<SandboxAdNetwork&>(
            world.provide<AdSdk>(std::make_unique<SandboxAdNetwork>(world, std::move(s))));
        watch("interstitial", sandbox->interstitial);
        watch("rewarded", sandbox->rewarded);
        watch("appOpen", sandbox->appOpen);
        subs.push_back(sandbox->rewarded.rewardReceived.add(
            [this](const std::string&, const AdReward&, const AdInfo&) { events.push_back("rewarded.reward"); }));
        subs.push_back(sandbox->banner.loaded.add(
            [this](const std::string&, const AdInfo&) { events.push_back("banner.loaded"); }));
        subs.push_back(sandbox->banner.revenuePaid.add([this](const std::string&, const AdInfo& i) {
            events.push_back("banner.revenue");
            last = i;
        }));
        subs.push_back(sandbox->sdkInitialized.add([this](const SdkConfiguration&) { events.push_back("sdk.ready"); }));
    }

    // Subscribes to the events that the full-screen formats share. The reward exists only for
    // rewarded videos, so SetUp adds that one itself.
    void watch(const std::string& name, FullscreenAdEvents& e) {
        // Builds one handler per event. The name is copied into it because the parameter is gone
        // by the time the event fires; what can stay a pointer since string literals live for the
        // whole program.
        auto on = [this, name](const char* what) {
            return [this, name, what](const std::string&, const AdInfo& i) {
                events.push_back(name + "." + what);
                last = i;
            };
        };
        subs.push_back(e.loaded.add(on("loaded")));
        subs.push_back(e.displayed.add(on("displayed")));
        subs.push_back(e.clicked.add(on("clicked")));
        subs.push_back(e.hidden.add(on("hidden")));
        subs.push_back(e.revenuePaid.add(on("revenue")));
        // The code goes into the text, giving for example "rewarded.loadFailed 204", so that tests
        // can tell the causes of a failure apart.
        subs.push_back(e.loadFailed.add([this, name](const std::string&, const AdError& err) {
            events.push_back(name + ".loadFailed " + std::to_string(err.code));
        }));
        subs.push_back(e.displayFailed.add([this, name](const std::string&, const AdError&, const AdInfo&) {
            events.push_back(name + ".displayFailed");
        }));
    }

    // Runs 0.6 seconds to pass the 0.5 second delay, then clears the list so that "sdk.ready" does
    // not appear in the tests' expectations.
    void ready() {
        sandbox->setSdkKey(std::string(86, 'k'));
        sandbox->initializeSdk();
        world.runFor(0.6f, kStep);
        events.clear();
    }
    void run(float seconds) { world.runFor(seconds, kStep); }

    World world{WorldConfig{HH_TEST_DATA}};
    SandboxAdNetwork* sandbox = nullptr;
    // Kept for the whole test, so that the handlers stay connected while the world runs.
    std::vector<Subscription> subs;
    std::vector<std::string> events;
    // Holds the details of the latest event that stores them; rewards, loads that failed and
    // displays that failed leave it unchanged.
    AdInfo last;
};

TEST_F(Sandbox, InitialisesAfterItsDelayOnRealTimeAndOnlyWithAKey) {
    LogCapture log;
    sandbox->initializeSdk();
    // One second is twice the initialisation delay, so a start that was merely late would show up
    // here.
    run(1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.contains("without an SDK key"));

    world.time().setTimeScale(0);  // a paused game does not stop the SDK
    sandbox->setSdkKey(std::string(86, 'k'));
    sandbox->initializeSdk();
    // Stops at 0.4 of the 0.5 seconds; the next 0.2 take it past.
    run(0.4f);
    EXPECT_TRUE(events.empty());
    run(0.2f);
    EXPECT_THAT(events, ElementsAre("sdk.ready"));
    EXPECT_TRUE(sandbox->isInitialized());
}

TEST_F(Sandbox, LoadsBeforeInitialisationAreIgnored) {
    sandbox->loadInterstitial(kInter);
    // Twice the load delay, so a load that was only postponed would have answered by now.
    run(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sandbox->isInterstitialReady(kInter));
}

TEST_F(Sandbox, LoadAnswersAfterTheLoadDelayEvenAtTimeScaleZero) {
    ready();
    world.time().setTimeScale(0);
    sandbox->loadInterstitial(kInter);
    // Checks at 0.9 and then 1.1 seconds, on either side of the 1 second load delay.
    run(0.9f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sandbox->isInterstitialReady(kInter));
    run(0.2f);
    EXPECT_THAT(events, ElementsAre("interstitial.loaded"));
    EXPECT_TRUE(sandbox->isInterstitialReady(kInter));
    EXPECT_EQ(last.adUnitId, kInter);
    EXPECT_EQ(last.format, "INTER");
    EXPECT_EQ(last.networkName, "Test Network");
    EXPECT_DOUBLE_EQ(last.revenue, 0.02);
}

// Three loads in a row under each set-up: what each answers.
struct LoadCase {
    const char* name;
    // Called after ready(), so it changes a sandbox that is already initialised and whose events
    // are already recorded.
    std::function<void(SandboxAdNetwork&, NetworkSwitch&)> setUp;
    std::vector<std::string> answers;
};

// Sandbox is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SandboxLoads : public Sandbox, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SandboxLoads, AnswerInOrderOfPrecedence) {
    ready();
    GetParam().setUp(*sandbox, *NetworkSwitch::of(world));
    for (int i = 0; i < 3; ++i) {
        sandbox->loadRewardedAd(kRewarded);
        run(1.1f);
        // After a failed load nothing is ready and there is nothing to show, so the loop goes
        // straight to the next load.
        if (sandbox->isRewardedAdReady(kRewarded)) {
            sandbox->showRewardedAd(kRewarded);  // consume it so that the next load loads again
            // Five seconds outlast the 4 second video, so it is closed before the next load.
            run(5);
        }
    }
    std::vector<std::string> answers;
    for (auto& e : events)
        if (e.rfind("rewarded.load", 0) == 0) answers.push_back(e);
    EXPECT_EQ(answers, GetParam().answers);
}

// Being offline wins over everything, even a queued failure. Queued failures come before a normal
// fill and are used up one per load, so two of them leave the third load to succeed.
INSTANTIATE_TEST_SUITE_P(
    Sandbox, SandboxLoads,
    ::testing::Values(
        LoadCase{"Fill", [](SandboxAdNetwork&, NetworkSwitch&) {},
                 {"rewarded.loaded", "rewarded.loaded", "rewarded.loaded"}},
        LoadCase{"NoFill", [](SandboxAdNetwork& s, NetworkSwitch&) { s.setFill(AdFormat::Rewarded, false); },
                 {"rewarded.loadFailed 204", "rewarded.loadFailed 204", "rewarded.loadFailed 204"}},
        LoadCase{"QueuedFailuresFirst",
                 [](SandboxAdNetwork& s, NetworkSwitch&) { s.queueLoadFailures(AdFormat::Rewarded, 2, {-5, "x"}); },
                 {"rewarded.loadFailed -5", "rewarded.loadFailed -5", "rewarded.loaded"}},
        LoadCase{"OfflineBeforeQueue",
                 [](SandboxAdNetwork& s, NetworkSwitch& n) {
                     s.queueLoadFailures(AdFormat::Rewarded, 1);
                     n.set(NetworkReachability::NotReachable);
                 },
                 {"rewarded.loadFailed -1009", "rewarded.loadFailed -1009", "rewarded.loadFailed -1009"}},
        LoadCase{"OtherFormatUntouched",
                 [](SandboxAdNetwork& s, NetworkSwitch&) { s.setFill(AdFormat::Interstitial, false); },
                 {"rewarded.loaded", "rewarded.loaded", "rewarded.loaded"}}),
    [](const auto& p) { return std::string(p.param.name); });

// What the pretend user does with a rewarded video, as events in order.
struct ShowCase {
    const char* name;
    SandboxUser user;
    // When true, the display fails whatever the user setting says, and displayFailed is the only
    // event expected.
    bool displayFails;
    std::vector<std::string> events;
    float closedAfter;  // seconds on screen; 0 for never shown
};

class SandboxShows : public Sandbox, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(SandboxShows, FollowTheUsersBehaviour) {
    const ShowCase& c = GetParam();
    ready();
    sandbox->setUser(AdFormat::Rewarded, c.user);
    sandbox->setDisplayFailure(AdFormat::Rewarded, c.displayFails);
    sandbox->loadRewardedAd(kRewarded);
    run(1.1f);
    // Drops "rewarded.loaded", so the expected list begins with the showing.
    events.clear();
    world.time().setTimeScale(0);  // the advertisement counts real time
    sandbox->showRewardedAd(kRewarded);
    // Showing uses up the loaded video at once, before the world has run at all.
    EXPECT_FALSE(sandbox->isRewardedAdReady(kRewarded));
    float onScreen = 0;
    // The bound of 10 seconds makes a video that never closes fail the checks below and not hang
    // the test.
    while (sandbox->fullscreen() && onScreen < 10) {
        run(0.1f);
        onScreen += 0.1f;
    }
    run(0.1f);
    EXPECT_EQ(events, c.events);
    if (c.closedAfter > 0) {
        // Time is measured in steps of 0.1 seconds, so the result may be one step off; the extra
        // 0.01 covers float rounding.
        EXPECT_NEAR(onScreen, c.closedAfter, 0.11f);
    }
}

// Revenue is paid on display, so closing early still pays it. The reward needs the full 4 seconds,
// which closing at 1 second does not reach, and a click does not cancel it.
INSTANTIATE_TEST_SUITE_P(
    Sandbox, SandboxShows,
    ::testing::Values(
        ShowCase{"Watch", SandboxUser::Watch, false,
                 {"rewarded.displayed", "rewarded.revenue", "rewarded.reward", "rewarded.hidden"}, 4.0f},
        ShowCase{"CloseEarly", SandboxUser::CloseEarly, false,
                 {"rewarded.displayed", "rewarded.revenue", "rewarded.hidden"}, 1.0f},
        ShowCase{"Click", SandboxUser::Click, false,
                 {"rewarded.displayed", "rewarded.revenue", "rewarded.clicked", "rewarded.reward", "rewarded.hidden"},
                 4.0f},
        ShowCase{"DisplayFails", SandboxUser::Watch, true, {"rewarded.displayFailed"}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Sandbox, ShowingWhatIsNotReadyDoesNothing) {
    ready();
    LogCapture log;
    sandbox->showInterstitial(kInter);
    // Longer than a whole video, so a showing that started late would still be noticed.
    run(5);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sandbox->fullscreen());
    EXPECT_EQ(sandbox->impressions(AdFormat::Interstitial), 0);
    EXPECT_TRUE(log.contains("nothing is ready"));
}

TEST_F(Sandbox, ManualCloseRewardsOnlyAfterTheWatchTime) {
    ready();
    sandbox->setUser(AdFormat::Rewarded, SandboxUser::Manual);
    // One second is short of the 4 second watch time and must give no reward; 4.5 is past it and
    // must give one.
    for (float closeAt : {1.0f, 4.5f}) {
        events.clear();
        sandbox->loadRewardedAd(kRewarded);
        run(1.1f);
        sandbox->showRewardedAd(kRewarded);
        run(closeAt);
        // With a manual user the video stays up even at 4.5 seconds, after the watch time, until
        // closeFullscreen is called.
        ASSERT_TRUE(sandbox->fullscreen());
        EXPECT_EQ(sandbox->fullscreen()->format, AdFormat::Rewarded);
        sandbox->closeFullscreen();
        run(0.1f);
        EXPECT_FALSE(sandbox->fullscreen());
        bool rewarded = std::find(events.begin(), events.end(), "rewarded.reward") != events.end();
        EXPECT_EQ(rewarded, closeAt > 4.0f) << closeAt;
        EXPECT_EQ(events.back(), "rewarded.hidden");
    }
}

TEST_F(Sandbox, BannerPaysAnImpressionEachTimeItComesOnScreen) {
    ready();
    sandbox->createBanner(kBanner, AdAnchor::TopCenter);
    sandbox->setBannerWidth(kBanner, 300);
    sandbox->showBanner(kBanner);  // before it has loaded: drawn once it loads
    // The load delay is 1 second, so the banner asked for earlier appears during this run and pays
    // its first impression.
    run(1.1f);
    EXPECT_THAT(events, ElementsAre("banner.loaded", "banner.revenue"));
    EXPECT_TRUE(sandbox->bannerOnScreen(kBanner));
    EXPECT_EQ(last.format, "BANNER");
    sandbox->showBanner(kBanner);  // already showing: no new impression
    sandbox->hideBanner(kBanner);
    EXPECT_FALSE(sandbox->bannerOnScreen(kBanner));
    // Coming back after being hidden is the second impression. The repeated show above and the
    // move below add none, which leaves two revenue events in all.
    sandbox->showBanner(kBanner);
    sandbox->updateBannerPosition(kBanner, AdAnchor::BottomRight);
    run(0.1f);
    EXPECT_THAT(events, ElementsAre("banner.loaded", "banner.revenue", "banner.revenue"));
    EXPECT_EQ(sandbox->bannerView(kBanner)->anchor, AdAnchor::BottomRight);
    // The width set before loading survives hiding, showing and moving.
    EXPECT_FLOAT_EQ(sandbox->bannerView(kBanner)->width, 300);
}

TEST_F(Sandbox, BannerThatFailsToLoadTriesAgainByItself) {
    ready();
    // Only the first load fails. The test never asks for another, so the banner seen after the 30
    // seconds comes from the sandbox's own retry.
    sandbox->queueLoadFailures(AdFormat::Banner, 1);
    sandbox->createBanner(kBanner, AdAnchor::TopCenter);
    sandbox->showBanner(kBanner);
    run(1.1f);
    EXPECT_FALSE(sandbox->bannerOnScreen(kBanner));
    run(30);
    EXPECT_TRUE(sandbox->bannerOnScreen(kBanner));
}

TEST_F(Sandbox, UncreatedBannerAndWrongFormatAreRefusedWithALogLine) {
    ready();
    LogCapture log;
    sandbox->showBanner(kBanner);
    EXPECT_TRUE(log.contains("never created"));
    sandbox->loadInterstitial(kInter);
    // The id is an interstitial one, so the rewarded call is refused; the interstitial load just
    // before it goes on and gives the only event.
    sandbox->loadRewardedAd(kInter);
    EXPECT_TRUE(log.contains("belongs to the interstitial format"));
    run(1.1f);
    EXPECT_THAT(events, ElementsAre("interstitial.loaded"));
}

TEST_F(Sandbox, RecordsEveryCallWithItsTimes) {
    ready();
    run(1);
    sandbox->loadInterstitial(kInter);
    auto times = sandbox->callTimes("loadInterstitial");
    ASSERT_EQ(times.size(), 1u);
    // The world does not run between the call and this check, so the recorded time must equal the
    // current one.
    EXPECT_NEAR(times[0], world.time().preciseTime(), 1e-9);
    EXPECT_TRUE(sandbox->hasSdkKey());
}

}  // namespace
}  // namespace hh::test
