/*
 * Drives the advertisement manager against the sandbox network and checks what it loads, shows,
 * pays and reports. A test first sets the sandbox's delays, failures or user, then calls start(),
 * which loads the scene and lets the first loads answer; settings meant for those loads have to
 * come before it. Loads and shows are then counted from the sandbox's record of calls, and time
 * passes only through run() and the manual clock. The manager's static members outlive a world, so
 * the fixture resets them before and after each test. Many tests delay the app-open load, because
 * the first one shows itself at once and would occupy the screen.
 */
#include "game/ads/Ads_Manager.h"
#include "platform/input/Input.h"
#include "tests/game/ads/AdsFixture.h"

#include <gmock/gmock.h>

namespace hh::test {
namespace {

using game::Ads_Manager;
using ::testing::ElementsAre;

using AdsManager = AdsWorld;

// Differences between consecutive times.
std::vector<double> gaps(const std::vector<double>& times) {
    // The result has one entry fewer than the times: {0, 2, 6} gives {2, 4}. With fewer than two
    // times it is empty.
    std::vector<double> out;
    for (size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
    return out;
}

TEST_F(AdsManager, StartSetsUpTheSdkAndSurvivesSceneLoads) {
    // The level, pointer visibility and pointer lock start out opposite to what is expected below,
    // so the checks can only pass if the manager changed them.
    Store::of(world).setInt("RepoLevels", 3);
    Input::of(world).setPointerVisible(false);
    Input::of(world).setPointerLocked(true);
    // The capture has to exist before start(), where the SDK and banner messages are logged.
    LogCapture log;
    start();
    ASSERT_TRUE(manager);
    EXPECT_EQ(Ads_Manager::instance.get(), manager);
    EXPECT_EQ(Store::of(world).getInt("RepoLevels", -1), 0);
    EXPECT_TRUE(Input::of(world).pointerVisible());
    EXPECT_FALSE(Input::of(world).pointerLocked());
    EXPECT_TRUE(LocalAndroidBridge::of(world)->screenKeptOn());
    EXPECT_TRUE(sandbox->hasUserConsent());
    EXPECT_TRUE(sandbox->hasSdkKey());
    EXPECT_TRUE(sandbox->isInitialized());
    EXPECT_EQ(log.count("InitSuccess"), 1);
    EXPECT_EQ(log.count("Initialized Banner"), 1);
    EXPECT_EQ(log.count("Banner 2 initialized"), 1);

    // Placements are set up at their anchors; banners at width 300, hidden until shown.
    const auto* banner = sandbox->bannerView(units.banner);
    const auto* banner2 = sandbox->bannerView(units.banner2);
    const auto* mrec = sandbox->bannerView(units.mrec);
    ASSERT_TRUE(banner && banner2 && mrec);
    EXPECT_EQ(banner->anchor, AdAnchor::TopCenter);
    EXPECT_FLOAT_EQ(banner->width, 300);
    EXPECT_FLOAT_EQ(banner2->width, 300);
    EXPECT_EQ(mrec->anchor, AdAnchor::BottomLeft);
    EXPECT_FALSE(banner->visible || banner2->visible || mrec->visible);
    EXPECT_EQ(calls("loadInterstitial"), 1);
    EXPECT_EQ(calls("loadRewardedAd"), 1);
    EXPECT_EQ(calls("loadAppOpenAd"), 1);

    std::vector<std::string> errors;
    // A Single load replaces the scene that held the manager, so finding the same object
    // afterwards shows that it outlives its scene.
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [{"name": "Other"}]})", "other.json", LoadMode::Single,
                                            &errors));
    run(0.1f);
    EXPECT_EQ(Ads_Manager::instance.get(), manager);
    EXPECT_EQ(world.findObjectOfType<Ads_Manager>(), manager);
}

// The first scene loaded again (Home goes back to it) brings a second manager while
// the first still serves: it must not start the SDK, create banners, reset the level
// or answer SDK events, so one watched video pays once.
TEST_F(AdsManager, ASecondManagerStartsNothingAndARewardPaysOnce) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);  // keep the screen free
    start();
    Store::of(world).setInt("RepoLevels", 3);
    // The counts are taken after the first manager's start, so any increase later would come from
    // the second one.
    const int sdkStarts = calls("initializeSdk"), bannerWidths = calls("setBannerWidth");
    Ads_Manager* first = manager;
    LogCapture log;
    load();  // the same scene again, as Home loads it
    run(0.5f);

    EXPECT_EQ(Ads_Manager::instance.get(), first);
    EXPECT_EQ(world.findObjectsOfType<Ads_Manager>().size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Warn, "ads"), 1);
    EXPECT_EQ(calls("initializeSdk"), sdkStarts);
    EXPECT_EQ(calls("setBannerWidth"), bannerWidths);
    EXPECT_EQ(Store::of(world).getInt("RepoLevels"), 3);

    int paid = 0;
    ASSERT_TRUE(sandbox->isRewardedAdReady(units.rewarded));
    // The log is counted along with the callback: if both managers listened to the SDK, a single
    // video would log its reward twice.
    Ads_Manager::instance->ShowRewardedVideo([&] { ++paid; });
    untilClosed();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(log.count("Reward should give to user "), 1);
}

TEST_F(AdsManager, IsShowBannerShowsBothBannersOnCreation) {
    // This scene overrides both banner anchors and turns on showing at creation, so the banners
    // and the panel must appear without a Show call.
    start(R"({"objects": [
        {"name": "Ads", "components": [{"type": "Ads_Manager", "isShowBanner": true, "hideBannerPanel": "Panel",
                                        "_BannerPosition": "BottomCenter", "_BannerPosition2": "TopRight"}]},
        {"name": "Panel", "active": false}]})");
    run(0.1f);
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner));
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner2));
    EXPECT_EQ(sandbox->bannerView(units.banner)->anchor, AdAnchor::BottomCenter);
    EXPECT_EQ(sandbox->bannerView(units.banner2)->anchor, AdAnchor::TopRight);
    EXPECT_TRUE(manager->hideBannerPanel->activeSelf());
}

TEST_F(AdsManager, ConsecutiveInterstitialFailuresRetryWithTheDoublingDelayCappedAt64) {
    // Eight failures cover the first load and seven retries, enough to reach the cap and stay on
    // it once more.
    sandbox->queueLoadFailures(AdFormat::Interstitial, 8);
    sandbox->setLoadDelay(AdFormat::Rewarded, 100000);  // its loads would reset the shared count
    start();
    // The delays add up to 190 s and the extra second lets the eighth load fail too. A ninth load
    // would come 64 s after that, outside the run, so exactly eight are recorded.
    run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    auto loads = sandbox->callTimes("loadInterstitial");
    ASSERT_EQ(loads.size(), 8u);
    const std::vector<double> expected{2, 4, 8, 16, 32, 64, 64};
    auto g = gaps(loads);
    // A failure answers in the frame after its load; the retry counts from there.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(g[i], expected[i] + kStep, 1.5 * kStep) << i;
    // The count goes on rising after the delay has reached its cap: attempts 6 and 7 both wait 64
    // s, and the eighth failure makes it 8.
    EXPECT_EQ(manager->retryAttempt, 8);
}

TEST_F(AdsManager, RewardedLoadBetweenTwoInterstitialFailuresResetsTheSharedCount) {
    sandbox->queueLoadFailures(AdFormat::Interstitial, 3);
    // Interstitial loads fail at about 0 s and 2 s, which makes the count 2 and the next wait 4 s.
    // The rewarded load arrives at 5 s and clears the count, so the failure at 6 s counts as the
    // first again and waits 2 s instead of 8.
    sandbox->setLoadDelay(AdFormat::Rewarded, 5);  // loads between the second and the third failure
    start();
    run(12);
    auto g = gaps(sandbox->callTimes("loadInterstitial"));
    ASSERT_GE(g.size(), 3u);
    EXPECT_NEAR(g[0], 2, 2 * kStep);
    EXPECT_NEAR(g[1], 4, 2 * kStep);
    EXPECT_NEAR(g[2], 2, 2 * kStep);
}

TEST_F(AdsManager, RetriesRunOnGameTimeAndStandStillAtTimeScaleZero) {
    sandbox->queueLoadFailures(AdFormat::Interstitial, 1);
    start();
    // The first load has already failed within start(), so the 2 s retry is pending when game time
    // stops. Ten seconds of steps must not bring it nearer.
    world.time().setTimeScale(0);
    run(10);
    EXPECT_EQ(calls("loadInterstitial"), 1);
    world.time().setTimeScale(1);
    // The whole 2 s delay is still to run here; the extra 0.1 s covers the frames around it.
    run(2.1f);
    EXPECT_EQ(calls("loadInterstitial"), 2);
}

TEST_F(AdsManager, RewardedVideoPaysThroughTheStoredCallbackOnly) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);  // keep the screen free
    start();
    int first = 0, second = 0;
    manager->ShowRewardedVideo([&] { ++first; });
    // Set only after the first video is on screen, so it slows the reload that follows the close
    // and not the video itself.
    sandbox->setLoadDelay(AdFormat::Rewarded, 30);  // the reload after the close takes a while
    untilClosed();
    EXPECT_EQ(first, 1);

    LogCapture log;
    // A request with no video ready must not replace the stored callback. The checks further down
    // depend on this: the next reward still goes to the first caller.
    manager->ShowRewardedVideo([&] { ++second; });  // nothing is ready: nothing happens
    run(3);
    EXPECT_EQ(sandbox->impressions(AdFormat::Rewarded), 1);
    EXPECT_EQ(second, 0);

    run(30);  // the reload is ready; another video's reward pays the stored callback
    ASSERT_TRUE(sandbox->isRewardedAdReady(units.rewarded));
    // Showing through the sandbox bypasses ShowRewardedVideo, so no new callback is stored, yet
    // the manager still receives the reward event and pays the first caller again.
    sandbox->showRewardedAd(units.rewarded);
    untilClosed();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(log.count("Reward should give to user "), 1);
}

TEST_F(AdsManager, TwoRewardEventsCallTheStoredCallbackTwice) {
    start();
    int paid = 0;
    // The callback is static and is set here directly, so the two hand-made events test the reward
    // handler without any video. Paying does not clear the callback, hence the count of 2.
    Ads_Manager::NotifyReward = [&] { ++paid; };
    AdInfo info{units.rewarded, "REWARDED", "Fixture Network", 0.02};
    sandbox->rewarded.rewardReceived.emit(units.rewarded, AdReward{"coins", 1}, info);
    sandbox->rewarded.rewardReceived.emit(units.rewarded, AdReward{"coins", 1}, info);
    EXPECT_EQ(paid, 2);
    EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
}

TEST_F(AdsManager, ClosingOrFailingToShowReloadsThePlacementOnce) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    start();
    manager->ShowInterstitial();
    untilClosed();
    // One load comes from the start and one from the close; a second reload for the same close
    // would make it 3.
    EXPECT_EQ(calls("loadInterstitial"), 2);
    EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
    manager->ShowRewardedVideo([] {});
    untilClosed();
    EXPECT_EQ(calls("loadRewardedAd"), 2);

    // An advertisement that fails to display has no close to trigger the reload, so the failure
    // itself must do it. The load count rises to 3 while the impressions stay at 1.
    sandbox->setDisplayFailure(AdFormat::Interstitial, true);
    manager->ShowInterstitial();
    run(0.05f);
    EXPECT_EQ(calls("loadInterstitial"), 3);
    EXPECT_EQ(sandbox->impressions(AdFormat::Interstitial), 1);
}

TEST_F(AdsManager, WithoutNetworkInterstitialsNeitherShowNorLoadNorRetry) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    start();
    // The network goes down only after the first loads have succeeded, so an interstitial is ready
    // and only the network check can hold it back.
    network->set(NetworkReachability::NotReachable);
    manager->ShowInterstitial();
    manager->LoadInterstitial();
    manager->LoadAppOpen();
    // Longer than the largest retry delay of 64 s, so a retry scheduled by one of the refused
    // calls would show up in the counts.
    run(70);
    EXPECT_EQ(sandbox->impressions(AdFormat::Interstitial), 0);
    EXPECT_EQ(calls("showInterstitial"), 0);
    EXPECT_EQ(calls("loadInterstitial"), 1);
    EXPECT_EQ(calls("loadAppOpenAd"), 1);
}

TEST_F(AdsManager, FirstAppOpenLoadIsShownAtOnceAndLaterLoadsAreKeptReady) {
    LogCapture log;
    start();
    // The flag is still set until the first app-open load arrives; that load clears it and is
    // shown without any request.
    EXPECT_FALSE(Ads_Manager::firstOpen);
    EXPECT_EQ(log.count("FirstOpen AppOpen Ad"), 1);
    ASSERT_TRUE(sandbox->fullscreen());
    EXPECT_EQ(sandbox->fullscreen()->format, AdFormat::AppOpen);
    untilClosed();
    run(0.1f);
    // The close triggers a second load. With the flag already cleared it stays ready, so there is
    // one impression and nothing on screen.
    EXPECT_EQ(calls("loadAppOpenAd"), 2);
    EXPECT_TRUE(sandbox->isAppOpenAdReady(units.appOpen));
    EXPECT_EQ(sandbox->impressions(AdFormat::AppOpen), 1);
    EXPECT_FALSE(sandbox->fullscreen());
}

// The app-open scene after the first app-open advertisement has come and gone.
class AppOpen : public AdsWorld {
protected:
    // The first app-open advertisement shows itself during start(), so it has to close and its
    // replacement has to load before a test can tell what focus or resume shows.
    void SetUp() override {
        AdsWorld::SetUp();
        start();
        untilClosed();
        run(0.1f);
        ASSERT_TRUE(sandbox->isAppOpenAdReady(units.appOpen));
    }
    // Leaves out the impression made during SetUp, so tests count from 0.
    int shown() const { return sandbox->impressions(AdFormat::AppOpen) - 1; }
};

TEST_F(AppOpen, FocusAfterExactlyTwentySecondsShowsNothingAndAfterTwentyAndAHalfShowsOne) {
    // Stamps the current clock time, from which the 20 seconds are counted. The clock moves only
    // through advance(), so the frames run in between add nothing to the interval.
    manager->setTime1ForAds();
    const UtcTime stamp = Ads_Manager::TimeForAppOpenAds;
    clock->advance(20.0);
    world.sendApplicationFocus(true);
    run(0.1f);
    EXPECT_EQ(shown(), 0);
    // A refused focus must leave the stamp alone. If it were renewed here, the next focus would
    // measure 0.5 s instead of 20.5 s and show nothing.
    EXPECT_EQ(Ads_Manager::TimeForAppOpenAds, stamp);
    clock->advance(0.5);
    world.sendApplicationFocus(true);
    run(0.1f);
    EXPECT_EQ(shown(), 1);
    // Showing renews the stamp, which starts the next 20 seconds.
    EXPECT_EQ(Ads_Manager::TimeForAppOpenAds, clock->now());
}

TEST_F(AppOpen, FocusAfterAnInterstitialCloseOnlyClearsTheSuppression) {
    manager->ShowInterstitial();
    untilClosed();
    // Closing an interstitial brings the focus back to the game. The flag keeps that return from
    // putting an app-open advertisement straight after it.
    ASSERT_TRUE(Ads_Manager::OppenApp_Not_Shown);
    world.sendApplicationFocus(true);
    run(0.1f);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(Ads_Manager::OppenApp_Not_Shown);
    world.sendApplicationFocus(false);  // losing focus does nothing
    world.sendApplicationFocus(true);   // the 20-second rule again: the stamp is still the smallest date
    run(0.1f);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AppOpen, ResumeShowsRegardlessOfSuppressionAndTheTwentySecondRule) {
    // Both reasons for focus to show nothing are in place, the flag and a fresh stamp, so an
    // advertisement shown here proves that resume checks neither.
    Ads_Manager::OppenApp_Not_Shown = true;
    manager->setTime1ForAds();
    world.sendApplicationPause(true);
    run(0.1f);
    EXPECT_EQ(shown(), 0);
    world.sendApplicationPause(false);
    run(0.1f);
    EXPECT_EQ(shown(), 1);
    // Resume does not use up the flag, so it still holds back the next focus.
    EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
}

TEST_F(AdsManager, BeforeTheFirstAppOpenLoadFocusAndResumeDoNothing) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    start();
    world.sendApplicationFocus(true);
    world.sendApplicationPause(false);
    run(0.1f);
    EXPECT_EQ(calls("showAppOpenAd"), 0);
    // The smallest date means the stamp was not touched. It also lies far more than 20 s back, so
    // the time rule alone would have let focus show something.
    EXPECT_EQ(Ads_Manager::TimeForAppOpenAds, UtcTime::min());
}

class OfflineAtReady : public AdsWorld {
protected:
    // Set in the constructor because AdsWorld::SetUp reads it when it builds the services; the SDK
    // then becomes ready without a network.
    OfflineAtReady() { offline = true; }
};

TEST_F(OfflineAtReady, BannersInterstitialsAndAppOpenStayDeadWhileRewardedVideosWork) {
    start();
    // Coming back online does not make up for the skipped set-up: the placements below stay
    // unavailable for the rest of the run.
    network->set(NetworkReachability::ReachableViaLocalAreaNetwork);
    run(3);  // the rewarded load that failed offline is retried after 2 s
    manager->ShowSmallBanner();
    manager->ShowBanner2();
    manager->ShowMediumBanner();
    manager->ShowInterstitial();
    world.sendApplicationFocus(true);
    world.sendApplicationPause(false);
    run(1);
    // No view at all, rather than a hidden one: the banners were not created when the SDK became
    // ready offline.
    EXPECT_EQ(sandbox->bannerView(units.banner), nullptr);
    EXPECT_EQ(sandbox->bannerView(units.mrec), nullptr);
    EXPECT_FALSE(manager->hideBannerPanel->activeSelf());
    EXPECT_EQ(calls("loadInterstitial") + calls("showInterstitial") + calls("loadAppOpenAd"), 0);
    // The first-open flag is cleared by an app-open load, and none was made.
    EXPECT_TRUE(Ads_Manager::firstOpen);

    int paid = 0;
    manager->ShowRewardedVideo([&] { ++paid; });
    untilClosed();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(calls("loadRewardedAd"), 3);  // failed offline, retried, reloaded after the close
}

TEST_F(AdsManager, BannerFreePeriodCountsGameTimeAndStandsStillAtTimeScaleZero) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    start();
    manager->ShowSmallBanner();
    manager->ShowBanner2();
    run(0.1f);
    ASSERT_TRUE(sandbox->bannerOnScreen(units.banner));
    ASSERT_TRUE(manager->hideBannerPanel->activeSelf());

    // Game time stops before the period begins, so none of its 10 s can pass until the scale is
    // set back to 1.
    world.time().setTimeScale(0);
    manager->HideBannerForTime(10);
    EXPECT_EQ(calls("showInterstitial"), 1);  // the period starts with an interstitial attempt
    // The advertisement closes although the time scale is zero: its own duration does not depend
    // on game time.
    untilClosed();
    EXPECT_FALSE(sandbox->bannerOnScreen(units.banner));
    EXPECT_FALSE(sandbox->bannerOnScreen(units.banner2));
    EXPECT_FALSE(manager->hideBannerPanel->activeSelf());
    // A call during the period must neither show the banner nor end the period, even though 30 s
    // of steps follow.
    manager->ShowSmallBanner();  // during the period: nothing
    run(30);
    EXPECT_FALSE(sandbox->bannerOnScreen(units.banner));
    EXPECT_TRUE(manager->isHideBanner);

    world.time().setTimeScale(1);
    // At 9.8 s the period still holds; the next 0.3 s brings it to 10.1 s, past its end, and both
    // banners and the panel return without a call.
    run(9.8f);
    EXPECT_FALSE(sandbox->bannerOnScreen(units.banner));
    run(0.3f);
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner));
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner2));
    EXPECT_TRUE(manager->hideBannerPanel->activeSelf());
    EXPECT_FALSE(manager->isHideBanner);
    EXPECT_FLOAT_EQ(manager->BannerHideTime, 0);
}

TEST_F(AdsManager, ShowBannerForTimeEndsThePeriodAtOnce) {
    start();
    manager->HideBannerForTime(30);
    manager->ShowBannerForTime();
    run(0.1f);
    EXPECT_FALSE(manager->isHideBanner);
    // Neither banner had been shown before the period. Ending it shows both rather than restoring
    // an earlier state.
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner));
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner2));
}

TEST_F(AdsManager, BannerOperationsMoveAndHideTheirPlacement) {
    start();
    manager->ShowSmallBanner();
    manager->ShowBanner2();
    manager->HideBanner2();
    EXPECT_TRUE(manager->hideBannerPanel->activeSelf());  // the second banner leaves the panel alone
    manager->HideSmallBanner();
    EXPECT_FALSE(manager->hideBannerPanel->activeSelf());
    // Moving the banner also shows it again after the hide above, while the configured position
    // stays as it was.
    manager->ResetBannerPos(AdAnchor::BottomRight);
    EXPECT_TRUE(sandbox->bannerView(units.banner)->visible);
    EXPECT_EQ(sandbox->bannerView(units.banner)->anchor, AdAnchor::BottomRight);
    EXPECT_EQ(manager->_BannerPosition, AdAnchor::TopCenter);
    manager->ShowMediumBanner();
    EXPECT_TRUE(sandbox->bannerView(units.mrec)->visible);
    manager->ResetMediumBannerPos(AdAnchor::Centered);
    EXPECT_EQ(sandbox->bannerView(units.mrec)->anchor, AdAnchor::Centered);
    manager->HideMediumBanner();
    EXPECT_FALSE(sandbox->bannerView(units.mrec)->visible);
    LogCapture log;
    // A name that matches no anchor is logged.
    manager->ResetBannerPosNamed("Middle");
    EXPECT_TRUE(log.contains("unknown anchor 'Middle'"));
}

TEST_F(AdsManager, EveryPaidImpressionIsReportedOnceToAnalyticsAndAttribution) {
    // A paid app-open impression would add its own line to both files, and the checks below expect
    // exactly one.
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    sandbox->setNetworkName(AdFormat::Interstitial, "Inter Net");
    sandbox->setRevenue(AdFormat::Interstitial, 0.0375);
    start();
    manager->ShowInterstitial();
    untilClosed();

    auto events = jsonLines("analytics.jsonl");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "ad_impression");
    const auto& p = events[0]["parameters"];
    // The parsed objects keep their keys in file order, so ElementsAre checks the order of the
    // parameters as well as their names.
    std::vector<std::string> names;
    for (auto it = p.begin(); it != p.end(); ++it) names.push_back(it.key());
    EXPECT_THAT(names, ElementsAre("ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"));
    EXPECT_EQ(p["ad_platform"], Ads_Manager::kMediationPlatform);
    EXPECT_EQ(p["ad_source"], "Inter Net");
    EXPECT_EQ(p["ad_unit_name"], units.interstitial);
    EXPECT_EQ(p["ad_format"], "INTER");
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0375);
    EXPECT_EQ(p["currency"], "USD");

    auto reports = jsonLines("attribution.jsonl");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["network"], "Inter Net");
    EXPECT_EQ(reports[0]["mediation"], "sandbox");
    EXPECT_DOUBLE_EQ(reports[0]["revenue"].get<double>(), 0.0375);
    EXPECT_EQ(reports[0]["currency"], "USD");
    // Comparing the dumped text also fixes the key order and rules out additional keys.
    EXPECT_EQ(reports[0]["extra"].dump(), R"({"ad_unit":")" + units.interstitial + R"(","ad_type":"INTER"})");
}

TEST_F(AdsManager, TheReportedUnitIsTheOneInTheAdInformation) {
    start();
    // The unit in the first argument differs from the one in the information on purpose, so the
    // report shows which was used.
    manager->OnAdRevenuePaidEvent("ignored", AdInfo{"00000000000000ff", "MREC", "Net", 0.5});
    auto events = jsonLines("analytics.jsonl");
    ASSERT_FALSE(events.empty());
    // Only the last line is read, because the app-open advertisement shown during start() can have
    // reported its own impression first.
    EXPECT_EQ(events.back()["parameters"]["ad_unit_name"], "00000000000000ff");
    EXPECT_EQ(jsonLines("attribution.jsonl").back()["extra"]["ad_unit"], "00000000000000ff");
}

TEST_F(AdsManager, MissingBannerPanelIsLoggedOnceAndBannersStillShow) {
    // With no panel named in the scene, the banner calls have to do without one.
    start(R"({"objects": [{"name": "Ads", "components": [{"type": "Ads_Manager"}]}]})");
    LogCapture log;
    manager->ShowSmallBanner();
    manager->ShowBanner2();
    manager->HideSmallBanner();
    manager->ShowSmallBanner();
    EXPECT_TRUE(sandbox->bannerView(units.banner)->visible);
    int warnings = 0;
    // Each comparison adds 1 for a matching line and 0 otherwise. The small banner is shown,
    // hidden and shown again, yet the warning may appear only once.
    for (auto& l : log.lines()) warnings += l.find("hideBannerPanel is not set") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace hh::test
