/*
 * Drives the splash screen, the consent step and the loading bar by stepping the world, and checks
 * when they change the scene and what they show meanwhile. A scene change is seen by polling the
 * active scene's name, and the time that took is compared with the expected delay. The splash
 * tests set the build list before loading, because the splash finds its successor there. The bar
 * tests put the image, the text and the loader on one object and read the label after stepping.
 */
#include "game/shell/AdsConsentFirstController.h"
#include "game/shell/LoadingDelayNew.h"
#include "game/shell/Splash_Script.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/shell/ShellFixture.h"

#include <gmock/gmock.h>

namespace hh::test {
namespace {

using ::testing::ElementsAre;

// Both panels start the opposite way from what the splash leaves at start, so each switch is
// visible to the tests.
constexpr const char* kSplash = R"(
    {"name": "Splash", "components": [{"type": "Splash_Script", "Consent_Panel": "Consent", "Splash_Screen": "Picture"}]},
    {"name": "Consent"},
    {"name": "Picture", "active": false})";

// The splash shows its picture at once and moves on 5 s later, with or without an
// app-open advertisement on the screen in between.
class SplashTiming : public ShellWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(SplashTiming, ThePictureAtOnceAndTheNextSceneFiveSecondsLater) {
    const bool appOpenFills = GetParam();
    sandbox->setFill(AdFormat::AppOpen, appOpenFills);
    world.scenes().setBuildList({"shell_splash", "flow_menu"});
    loadWith(kSplash, "shell_splash");
    EXPECT_TRUE(active("Picture"));
    EXPECT_FALSE(active("Consent"));
    // The consent is already marked in the store at start, without a button being pressed.
    EXPECT_EQ(store->getInt("Consent_Check"), 1);
    const float loaded = stepUntil([&] { return sceneName() == "flow_menu"; }, 7);
    // The same 5 s hold for both parameters: an app-open advertisement in between neither delays
    // nor shortens the splash.
    EXPECT_NEAR(loaded, 5, 0.05);
    EXPECT_EQ(calls("showAppOpenAd") > 0, appOpenFills) << "the advertisement came up or not, as arranged";
    EXPECT_TRUE(world.find("Ads")) << "the manager survives the load";
}

INSTANTIATE_TEST_SUITE_P(Shell, SplashTiming, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "AppOpenShown" : "NoAppOpen"; });

TEST_F(ShellWorld, TheConsentButtonsSwitchThePanelsAndOpenOnlyThePrivacyPolicy) {
    world.scenes().setBuildList({"shell_splash", "flow_menu"});
    loadWith(kSplash, "shell_splash");
    auto* splash = world.find("Splash")->getComponent<game::Splash_Script>();
    splash->Consent_Panel_True();
    EXPECT_TRUE(active("Consent"));
    EXPECT_FALSE(active("Picture"));
    splash->Privacy_Policy();
    // Exactly one page: switching the panels before has opened nothing.
    EXPECT_THAT(opened(), ElementsAre(ServiceSettings::of(world).addresses.privacyPolicy));
}

TEST_F(ShellWorld, ASplashOutsideTheBuildListStaysAndSaysWhy) {
    world.scenes().setBuildList({"flow_menu"});
    LogCapture log;
    loadWith(kSplash, "shell_splash");
    // Runs past the 5 s at which a listed splash would move on, so staying here is a refusal and
    // not a wait.
    run(5.5f);
    EXPECT_EQ(sceneName(), "shell_splash");
    EXPECT_TRUE(log.contains("not in the build list"));
}

TEST_F(ShellWorld, TheConsentStepLoadsTheMenuAfterFourSecondsAndRefusesParkour) {
    loadWith(R"({"name": "Consent", "components": [{"type": "AdsConsentFirstController"}]})");
    // Called before any step, so the 4 s below count from the start. The refused request gives a
    // toast and does not stop the timed load of Mode_Selection.
    world.find("Consent")->getComponent<game::AdsConsentFirstController>()->Scene_Load_GamePlay();
    EXPECT_THAT(toasts(), ElementsAre(game::kParkourNotHere));
    const float loaded = stepUntil([&] { return sceneName() == "Mode_Selection"; }, 6);
    EXPECT_NEAR(loaded, 4, 0.05);
}

// The loading label: the rounded percentage inside the size tag until the bar is
// exactly full, then "100".
struct LabelCase {
    float fill;
    const char* label;
};

class LoadingLabel : public ShellWorld, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LoadingLabel, ShowsTheRoundedPercentUntilExactlyFull) {
    loadWith(R"({"name": "Bar", "components": [{"type": "Image", "imageType": "Filled"}, {"type": "Text"},
                 {"type": "LoadingDelayNew", "SliderBar": "Bar", "loadingText": "Bar", "Loading_Time": 0}]})");
    find("Bar").getComponent<Image>()->setFillAmount(GetParam().fill);
    world.step(kFixtureStep);  // Loading_Time 0: the fill stays where it was put
    EXPECT_EQ(find("Bar").getComponent<Text>()->text, GetParam().label);
}

// 0.996 is 99.6 %, which rounds to 100 but keeps the size tag, as the bar is not yet full; only
// exactly 1.0 gives the plain "100".
INSTANTIATE_TEST_SUITE_P(Shell, LoadingLabel,
                         ::testing::Values(LabelCase{0.5f, "<size=25>50%</size>"},
                                           LabelCase{0.996f, "<size=25>100%</size>"},
                                           LabelCase{1.0f, "100"}));

TEST_F(ShellWorld, TheLoadingBarFillsAtATenthOfItsSpeedPerSecondAndStaysFull) {
    loadWith(R"({"name": "Bar", "components": [{"type": "Image", "imageType": "Filled", "fillAmount": 0},
                 {"type": "Text"}, {"type": "LoadingDelayNew", "SliderBar": "Bar", "loadingText": "Bar"}]})");
    world.runFor(5, kFixtureStep);
    EXPECT_NEAR(find("Bar").getComponent<Image>()->fillAmount(), 0.6f, 0.01f);  // 5 s × 0.12
    // Nine seconds at 0.12 would make 1.08. The fill must stop at exactly 1.0, since the label
    // changes to "100" only on an exactly full bar.
    world.runFor(4, kFixtureStep);
    EXPECT_EQ(find("Bar").getComponent<Image>()->fillAmount(), 1.0f);
    EXPECT_EQ(find("Bar").getComponent<Text>()->text, "100");
}

TEST_F(ShellWorld, ActivatingTheLoadingObjectWhilePausedResumesTime) {
    loadWith(R"({"name": "Loading", "active": false, "components": [{"type": "LoadingDelayNew"}]})");
    world.time().setTimeScale(0);
    find("Loading").setActive(true);
    EXPECT_EQ(world.time().timeScale(), 1);
    // A second round, because a reset done only on the first activation would leave time standing
    // here.
    world.time().setTimeScale(0);
    find("Loading").setActive(false);
    find("Loading").setActive(true);
    EXPECT_EQ(world.time().timeScale(), 1) << "again on every activation";
}

}  // namespace
}  // namespace hh::test
