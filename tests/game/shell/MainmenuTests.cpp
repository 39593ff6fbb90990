/*
 * Runs the main menu in a small world and checks what its buttons do to the panels, the stored
 * coins, the toasts, the opened pages and the active scene. A test first arranges the sandbox and
 * the store, then loads the scene, since the menu reads the stored balance at start. After that it
 * calls the menu's methods directly, steps the world where time matters, and reads the outcome
 * back through the world's services. The settings test at the end loads a scene of its own and
 * leaves the menu pointer null.
 */
#include "game/shell/Mainmenu.h"
#include "game/shell/MenuSettings.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Application.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/game/shell/ShellFixture.h"

#include <gmock/gmock.h>

namespace hh::test {
namespace {

using game::Mainmenu;
using ::testing::ElementsAre;

// The menu with its seven panels and three coin labels.
constexpr const char* kMenu = R"(
    {"name": "Menu", "components": [{"type": "Mainmenu", "mainmenuPanel": "Main", "exitPanel": "Exit",
        "rateusPanel": "Rate", "moreappsPanel": "More", "loadingPanel": "Loading", "modePanel": "Mode",
        "characterPanel": "Characters", "coinText": ["Main/Coins", "Characters/Coins", "Loading/Coins"]}]},
    {"name": "Main", "children": [{"name": "Coins", "components": [{"type": "Text", "text": "?"}]}]},
    {"name": "Exit", "active": false}, {"name": "Rate", "active": false}, {"name": "More", "active": false},
    {"name": "Loading", "active": false, "children": [{"name": "Coins", "components": [{"type": "Text"}]}]},
    {"name": "Mode", "active": false},
    {"name": "Characters", "active": false, "children": [{"name": "Coins", "components": [{"type": "Text"}]}]})";

class Menu : public ShellWorld {
protected:
    // The balance has to be stored before the load, because the labels take it over at start:
    // open(1250) makes all three read "1250".
    void open(int coins = 0) {
        store->setInt("coins", coins);
        loadWith(kMenu);
        menu = world.find("Menu")->getComponent<Mainmenu>();
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (auto& t : menu->coinText) out.push_back(t->text);
        return out;
    }
    // Names come back in the order of this list, not in the order of opening, so ElementsAre also
    // proves that the other listed panels are off. Loading is not listed; ask active("Loading")
    // for it.
    std::vector<std::string> panelsUp() {
        std::vector<std::string> out;
        for (const char* p : {"Main", "Exit", "Rate", "More", "Mode", "Characters"})
            if (active(p)) out.emplace_back(p);
        return out;
    }
    // Not owned: the component belongs to the loaded scene. Null until a test has loaded the menu.
    Mainmenu* menu = nullptr;
};

TEST_F(Menu, EveryCoinLabelShowsTheStoredBalanceAtStart) {
    open(1250);
    EXPECT_THAT(labels(), ElementsAre("1250", "1250", "1250"));
    // The last two checks cover the wiring: the static instance is this very component, and its
    // mediation is the manager that loadWith put into the same scene.
    EXPECT_EQ(Mainmenu::instance.get(), menu);
    EXPECT_EQ(menu->mediation.get(), manager);
}

// Coins for an interstitial: paid at once when one is shown, even if the user closes
// it at once; otherwise a toast and nothing.
struct CoinsCase {
    const char* name;
    bool online;
    // False turns the interstitial's fill off before the scene loads, so the manager has nothing
    // to show.
    bool loaded;
    std::vector<std::string> toasts;
    // The balance after the click, starting from 100: 600 when paid, 100 when not.
    int coins;
};

class MenuCoinsForAd : public Menu, public ::testing::WithParamInterface<CoinsCase> {};

TEST_P(MenuCoinsForAd, PaysFiveHundredOnlyForAShownInterstitial) {
    const CoinsCase& c = GetParam();
    // The long load delay keeps an app-open advertisement from becoming ready and mixing with the
    // interstitial under test.
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    sandbox->setUser(AdFormat::Interstitial, SandboxUser::CloseEarly);
    if (!c.loaded) sandbox->setFill(AdFormat::Interstitial, false);
    open(100);
    run(0.1f);
    // The network changes only after the first loads had time to be answered, so the offline case
    // is refused for its connection and not for a missing advertisement.
    network->set(c.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
    menu->AddCoins_AD();
    EXPECT_EQ(store->getInt("coins"), c.coins);
    EXPECT_THAT(labels(), ElementsAre(std::to_string(c.coins), std::to_string(c.coins), std::to_string(c.coins)));
    EXPECT_EQ(toasts(), c.toasts);
    // The balance is compared before and after closing: a second payment on close would show here
    // as 1100.
    untilClosed();
    EXPECT_EQ(store->getInt("coins"), c.coins) << "nothing more when the advertisement closes";
}

INSTANTIATE_TEST_SUITE_P(Shell, MenuCoinsForAd,
                         ::testing::Values(CoinsCase{"ClosedAtOnce", true, true, {}, 600},
                                           CoinsCase{"Offline", false, true, {"No Internet Connection!"}, 100},
                                           CoinsCase{"NothingLoaded", true, false, {"AD Not Loaded!"}, 100}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Menu, PlayWithoutAnInterstitialLoadsTheHouseAfterSixSecondsWithoutAToast) {
    sandbox->setFill(AdFormat::Interstitial, false);
    open();
    menu->Play();
    EXPECT_TRUE(active("Loading"));
    const float loaded = stepUntil([&] { return sceneName() == "DemonRealm"; }, 8);
    EXPECT_NEAR(loaded, 6, 0.05);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(calls("showInterstitial"), 0);
}

TEST_F(Menu, PlayShowsAReadyInterstitialFourSecondsIn) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    open();
    menu->Play();
    // 3.9 s and then 0.2 s more bracket the fourth second: nothing shown at 3.9, one interstitial
    // by 4.1.
    run(3.9f);
    EXPECT_EQ(calls("showInterstitial"), 0);
    run(0.2f);
    EXPECT_EQ(calls("showInterstitial"), 1);
}

TEST_F(Menu, WithoutAManagerPlayStillLoadsAndTheAdButtonsDoNothing) {
    store->setInt("coins", 7);
    // Loads the menu's objects alone, as loadWith would add a manager and a toast component.
    loadText(std::string(R"({"objects": [)") + kMenu + "]}");
    menu = world.find("Menu")->getComponent<Mainmenu>();
    menu->AddCoins_AD();
    menu->showinter();
    EXPECT_EQ(store->getInt("coins"), 7);
    menu->Play();
    EXPECT_GT(stepUntil([&] { return sceneName() == "DemonRealm"; }, 8), 0);
}

TEST_F(Menu, QuitQuestionAndItsAnswers) {
    open();
    menu->Eixt();
    EXPECT_THAT(panelsUp(), ElementsAre("Exit"));
    menu->No_Exit();
    EXPECT_THAT(panelsUp(), ElementsAre("Main"));
    menu->Character_Selections();
    EXPECT_THAT(panelsUp(), ElementsAre("Characters"));
    EXPECT_FALSE(Application::of(world).quitRequested());
    menu->Yes_Exit();
    EXPECT_TRUE(Application::of(world).quitRequested());
}

TEST_F(Menu, StorePagesOpenOnlyTheAddressesOfTheSettings) {
    open();
    const auto& a = ServiceSettings::of(world).addresses;
    menu->RateUs();
    menu->MoreGames();
    menu->PromotedGame(1);
    menu->PromotedGame(5);
    // Captured only from here, so the two warnings counted below belong to 6 and 0. Games are
    // numbered from 1: 1 opens the first address, 5 the last, and numbers outside that range open
    // nothing.
    LogCapture log;
    menu->PromotedGame(6);
    menu->PromotedGame(0);
    EXPECT_THAT(opened(), ElementsAre(a.storePage, a.publisherPage, a.promotedGames.front(), a.promotedGames.back()));
    EXPECT_EQ(log.count(LogLevel::Warn, "game"), 2);
}

// The menu's settings: stored values (or the defaults) on the sliders when the panel
// opens; a moved slider is stored and the volume heard at once.
TEST_F(Menu, SettingsShowTheStoredValuesAndStoreWhatTheSlidersSay) {
    loadWith(R"({"name": "Settings", "active": false, "components": [{"type": "MenuSettings",
                   "volumeSlider": "Settings/Volume", "sensitivitySlider": "Settings/Look"}],
                 "children": [
                   {"name": "Volume", "components": [{"type": "Slider", "onValueChanged": [
                       {"target": "Settings", "component": "MenuSettings", "method": "ConfigureApply"}]}]},
                   {"name": "Look", "components": [{"type": "Slider", "minValue": 10, "maxValue": 200,
                       "onValueChanged": [{"target": "Settings", "component": "MenuSettings",
                                           "method": "ConfigureApply"}]}]}]})");
    auto* volume = find("Settings/Volume").getComponent<Slider>();
    auto* look = find("Settings/Look").getComponent<Slider>();
    find("Settings").setActive(true);
    EXPECT_EQ(volume->value(), 1);
    EXPECT_EQ(look->value(), 50);
    // Both sliders call ConfigureApply when their value changes, so filling them in on opening
    // must not pass for a move by the user, or the defaults would be stored.
    EXPECT_FALSE(store->hasKey("Volume")) << "showing the defaults stores nothing";
    volume->setValue(0.25f);
    look->setValue(120);
    EXPECT_EQ(store->getFloat("Volume"), 0.25f);
    EXPECT_EQ(store->getFloat("Sensitivity"), 120);
    EXPECT_EQ(AudioListener::volume(), 0.25f);
    find("Settings").setActive(false);
    // Changed while the panel is closed: the slider still stands at 120, so reading 80 after
    // reopening proves that each opening reads the store again.
    store->setFloat("Sensitivity", 80);
    find("Settings").setActive(true);
    EXPECT_EQ(look->value(), 80);
}

}  // namespace
}  // namespace hh::test
