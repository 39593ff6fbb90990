/*
 * Presses a level's hint button in a small scene and checks what the press leads to: a toast, an
 * advertisement followed by a marker on a quest object, or a hidden button. load() puts the
 * sandbox services in the world, loads the scene text and runs half a second so that an
 * interstitial is ready. press() then goes through the button's own scene binding and runs time on
 * until the advertisement is over. The results are read from the markers, the toast list, the
 * recorded events and the network's impression count, and not from the manager's internals.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/Ads_Manager.h"
#include "game/flow/HintManager.h"
#include "game/flow/OffscreenIndicator.h"
#include "game/shell/ToastUtils.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Reachability.h"
#include "platform/services/SandboxAdNetwork.h"
#include "platform/services/Settings.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"

namespace hh::game {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Keeps the event names in the order they were logged and drops the parameters, except that a
// "Hint" event is checked on the spot to carry none.
class RecordingAnalytics final : public Analytics {
public:
    std::vector<std::string> events;
    void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override {
        events.emplace_back(name);
        if (name == "Hint") {
            EXPECT_TRUE(parameters.empty());
        }
    }
};

// A house level's hint set-up: the hint button, the four quest objects with their
// markers (the randomized ones placed with their markers off), a toast component and,
// where the case needs it, the ad manager.
std::string hintScene(bool withAdManager) {
    // The comma belongs to the fragment, so leaving the ad manager out still gives a valid JSON
    // list.
    std::string ads = withAdManager ? R"({"name": "Ads", "components": [{"type": "Ads_Manager"}]},)" : "";
    return R"({"objects": [)" + ads + R"(
        {"name": "Toasts", "components": [{"type": "ToastUtils"}]},
        {"name": "Hints", "components": [{"type": "HintManager", "hintButton": "Canvas/HintButton",
            "cup_hint": "Kitchen/Cup", "key_hint": "Storeroom/Shelf/Key", "sleeping_hint": "Bath/Pills",
            "mainkey_hint": "Hall/MainKey"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "HintButton", "components": [{"type": "RectTransform"}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "Hints", "method": "Hint"}]}]}]},
        {"name": "Kitchen", "children": [{"name": "Cup", "components": [{"type": "OffscreenIndicator"}]}]},
        {"name": "Storeroom", "children": [{"name": "Shelf", "children": [
            {"name": "Key", "components": [{"type": "OffscreenIndicator", "enabled": false}]}]}]},
        {"name": "Bath", "children": [{"name": "Pills", "components": [{"type": "OffscreenIndicator", "enabled": false}]}]},
        {"name": "Hall", "children": [{"name": "MainKey", "components": [{"type": "OffscreenIndicator", "enabled": false}]}]}
    ]})";
}

class HintButton : public ::testing::Test {
protected:
    // Ads_Manager holds state for the whole process, which outlives the world of a single test. It
    // is cleared on both sides, so a case neither inherits a started manager nor leaves one to the
    // next.
    void SetUp() override { Ads_Manager::resetProcessState(); }
    void TearDown() override { Ads_Manager::resetProcessState(); }

    // Services go into the world before the scene is loaded, so the components find them when they
    // start. The three pointers into the scene stay valid only as long as that scene does.
    void load(bool withAdManager, bool interstitialFills = true) {
        world.provide<Store>(std::make_unique<MemoryStore>());
        analytics = &static_cast<RecordingAnalytics&>(world.provide<Analytics>(std::make_unique<RecordingAnalytics>()));
        network = &static_cast<NetworkSwitch&>(world.provide<Network>(std::make_unique<NetworkSwitch>()));
        auto settings = std::make_unique<ServiceSettings>();
        settings->adUnits = {"0000000000000001", "", "0000000000000002", "0000000000000003", "0000000000000004",
                             "0000000000000005"};
        settings->sdkKey = std::string(86, 'k');
        // Start and load take 0.1 s each, 0.2 s together, which fits in the 0.5 s run below. A
        // press needs 0.1 s of watching and 0.1 s for the next load, so it fits in its own 0.5 s
        // as well.
        settings->sandbox.sdkInitDelay = 0.1f;
        for (auto& p : settings->sandbox.placements) {
            p.loadDelay = 0.1f;
            p.watchSeconds = 0.1f;
        }
        // Has to be set before the settings are moved into the world. With false the network has
        // no interstitial to offer, so the button meets a started SDK with nothing loaded.
        settings->sandbox.placement(AdFormat::Interstitial).fill = interstitialFills;
        world.provide(std::move(settings));
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(hintScene(withAdManager), "hints.json", LoadMode::Single, &errors))
            << errors.front();
        world.runFor(0.5f, kStep);  // the SDK starts and the interstitial loads
        hints = find("Hints")->getComponent<HintManager>();
        button = find("Canvas/HintButton");
    }
    Object* find(const char* path) { return world.scenes().activeScene()->find(path); }
    // visible() is false when the marker is disabled and also when its object is off, so a
    // picked-up object drops out without its marker being touched. The path must exist, since the
    // result of find() is used unchecked; objects that are switched off are still found.
    bool marked(const char* path) { return find(path)->getComponent<OffscreenIndicator>()->visible(); }
    // Returns the marked ones in a fixed order, so comparing with a one-element list also proves
    // that the other three are off.
    std::vector<std::string> markedObjects() {
        std::vector<std::string> on;
        for (const char* p : {"Storeroom/Shelf/Key", "Bath/Pills", "Hall/MainKey", "Kitchen/Cup"})
            if (marked(p)) on.emplace_back(p);
        return on;
    }
    const std::vector<std::string>& toasts() { return LocalAndroidBridge::of(world)->toasts(); }
    // Counts the "Hint" events alone, because other components may log through the same service.
    int hintEvents() const {
        return static_cast<int>(std::count(analytics->events.begin(), analytics->events.end(), "Hint"));
    }
    int interstitialsShown() { return SandboxAdNetwork::of(world)->impressions(AdFormat::Interstitial); }
    // Click() runs the onClick binding from the scene text, so the link from the button to the
    // manager's Hint method is covered too.
    void press() {
        button->getComponent<Button>()->Click();
        world.runFor(0.5f, kStep);  // the advertisement closes and the next one loads
    }

    World world{WorldConfig{HH_TEST_DATA}};
    // The world owns what these point to: the services were handed over in load(), the others
    // belong to the scene.
    RecordingAnalytics* analytics = nullptr;
    NetworkSwitch* network = nullptr;
    HintManager* hints = nullptr;
    Object* button = nullptr;
};

// The cup's marker is the only one the scene text leaves enabled, so an empty list means it was
// turned off during the start.
TEST_F(HintButton, AtStartTheCupMarkerIsOffAndTheManagerFound) {
    load(true);
    EXPECT_EQ(HintManager::instance.get(), hints);
    EXPECT_TRUE(hints->mediation);
    EXPECT_TRUE(markedObjects().empty());
}

// Without mediation the press ends before the other checks: not even a toast appears, and the
// button stays where it is.
TEST_F(HintButton, WithoutAnAdManagerNothingHappens) {
    load(false);
    EXPECT_FALSE(hints->mediation);
    press();
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(markedObjects().empty());
    EXPECT_EQ(hintEvents(), 0);
    EXPECT_TRUE(button->activeSelf());
}

TEST_F(HintButton, OfflineToastsAndShowsNothing) {
    load(true);
    // The network goes down only after load(), when an interstitial is already waiting, so it is
    // the missing connection that stops the press.
    network->set(NetworkReachability::NotReachable);
    press();
    EXPECT_EQ(toasts(), std::vector<std::string>{"No Internet Connection!"});
    EXPECT_EQ(interstitialsShown(), 0);
    EXPECT_TRUE(markedObjects().empty());
    EXPECT_EQ(hintEvents(), 0);
}

// The connection is up here. The different toast text shows that the press got past the network
// check and stopped at the missing advertisement.
TEST_F(HintButton, NoInterstitialLoadedToastsAdNotLoaded) {
    load(true, /*interstitialFills=*/false);
    press();
    EXPECT_EQ(toasts(), std::vector<std::string>{"AD Not Loaded!"});
    EXPECT_TRUE(markedObjects().empty());
    EXPECT_EQ(hintEvents(), 0);
}

// Each press after an advertisement marks the first quest object still in the scene;
// once all four are gone the button hides.
TEST_F(HintButton, MarksTheNextQuestObjectAndHidesWhenNoneIsLeft) {
    load(true);
    press();
    EXPECT_EQ(interstitialsShown(), 1);
    EXPECT_EQ(hintEvents(), 1);
    EXPECT_EQ(markedObjects(), std::vector<std::string>{"Storeroom/Shelf/Key"});

    find("Storeroom/Shelf/Key")->setActive(false);  // picked up
    press();
    EXPECT_EQ(markedObjects(), std::vector<std::string>{"Bath/Pills"});

    find("Bath/Pills")->setActive(false);
    find("Hall")->setActive(false);  // a parent off counts as gone
    press();
    EXPECT_EQ(markedObjects(), std::vector<std::string>{"Kitchen/Cup"});

    find("Kitchen/Cup")->setActive(false);
    press();
    EXPECT_FALSE(button->activeSelf());
    // Four presses gave four advertisements and four events: the last press had nothing left to
    // mark, yet it ran its advertisement before the button went away.
    EXPECT_EQ(interstitialsShown(), 4);
    EXPECT_EQ(hintEvents(), 4);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(HintButton, HintObjectsThatWereNeverPlacedAreSkipped) {
    load(true);
    // Clearing a reference stands for an object the level never had, which is a different case
    // from one that is present but switched off.
    hints->key_hint.reset();
    hints->mainkey_hint.reset();
    press();
    EXPECT_EQ(markedObjects(), std::vector<std::string>{"Bath/Pills"});
    hints->sleeping_hint.reset();
    press();
    // The pills are still in the scene and were marked by the first press, so only the cup is
    // asked about here and not the whole list.
    EXPECT_TRUE(marked("Kitchen/Cup"));
    hints->cup_hint.reset();
    press();
    EXPECT_FALSE(button->activeSelf());
}

}  // namespace
}  // namespace hh::game
