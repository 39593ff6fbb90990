/*
 * Checks three small shell components: the rating dialog, the share button and the frame rate
 * overlay. The rating tests load five stars in a mixed state, optionally with a stored rating,
 * call GiveRating or Visit, and read the row back as a five-letter string, so that one comparison
 * covers every star and its picture. A stored rating has to be set before the load, because the
 * dialog applies it at start. The other tests read what reached the clipboard, the toasts and the
 * list of drawn labels.
 */
#include "game/shell/Mainmenu.h"
#include "game/shell/RateUs.h"
#include "game/shell/ShareGame.h"
#include "game/shell/fpsDisplay.h"
#include "platform/core/Application.h"
#include "platform/services/Clipboard.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/shell/ShellFixture.h"

#include <gmock/gmock.h>

namespace hh::test {
namespace {

using ::testing::ElementsAre;

// The rating dialog with five stars (each with its filled picture), a menu to go back to.
constexpr const char* kRating = R"(
    {"name": "Menu", "components": [{"type": "Mainmenu", "mainmenuPanel": "Main", "rateusPanel": "Rate"}]},
    {"name": "Main", "active": false},
    {"name": "Rate", "components": [{"type": "RateUs", "stars": ["Rate/S1", "Rate/S2", "Rate/S3", "Rate/S4", "Rate/S5"],
                                     "VisitBtn": "Rate/Visit"}],
     "children": [{"name": "S1", "children": [{"name": "Filled", "active": false}]},
                  {"name": "S2", "children": [{"name": "Filled", "active": false}]},
                  {"name": "S3", "children": [{"name": "Filled", "active": false}]},
                  {"name": "S4", "active": false, "children": [{"name": "Filled", "active": true}]},
                  {"name": "S5", "children": [{"name": "Filled", "active": true}]},
                  {"name": "Visit", "active": false}]})";

class Rating : public ShellWorld {
protected:
    void open() {
        loadWith(kRating);
        rate = world.find("Rate")->getComponent<game::RateUs>();
    }
    // Per star: '*' active with its filled picture, 'o' active without, '-' inactive
    // without, 'x' inactive with.
    std::string stars() {
        std::string out;
        for (int i = 1; i <= 5; ++i) {
            const std::string s = "Rate/S" + std::to_string(i);
            // The two flags are read separately, each object's own: a filled picture under an
            // inactive star still counts as filled, which is how the scene's fourth star gives
            // 'x'.
            const bool on = active(s.c_str()), filled = active((s + "/Filled").c_str());
            out += on ? (filled ? '*' : 'o') : (filled ? 'x' : '-');
        }
        return out;
    }
    game::RateUs* rate = nullptr;
};

TEST_F(Rating, ThreeStarsFillTheFirstThreeAndShowTheVisitButton) {
    open();
    EXPECT_EQ(stars(), "ooox*") << "not rated: the scene's own stars";
    rate->GiveRating(3);
    EXPECT_EQ(stars(), "***-o") << "stars 4 and 5 keep their own activity, their pictures go off";
    EXPECT_TRUE(active("Rate/Visit"));
    EXPECT_EQ(store->getInt("Rating"), 3);
}

TEST_F(Rating, NoStarsChangesNothingButIsStored) {
    store->setInt("Rating", 2);
    open();
    rate->GiveRating(0);
    // The stored 2 filled the first two stars and put out the pictures of the fourth and fifth.
    // Had GiveRating(0) cleared the row, this would read "ooo-o".
    EXPECT_EQ(stars(), "**o-o") << "as the stored 2 left them";
    EXPECT_EQ(store->getInt("Rating"), 0);
    EXPECT_EQ(rate->rating, 0);
}

TEST_F(Rating, AStoredFiveShowsFiveFilledStarsAtOnce) {
    store->setInt("Rating", 5);
    open();
    // The fourth star is inactive in the scene, so this also shows that a star within the rating
    // is switched on, not just filled.
    EXPECT_EQ(stars(), "*****");
    EXPECT_TRUE(active("Rate/Visit"));
}

// Visit: four stars or more open the store page when online; fewer go back to the menu.
struct VisitCase {
    const char* name;
    int rating;
    bool online;
    bool opened;
    // True when Visit closes the dialog and shows the menu. Four stars offline do neither this nor
    // open a page: the dialog simply stays.
    bool backToMenu;
};

class RatingVisit : public Rating, public ::testing::WithParamInterface<VisitCase> {};

TEST_P(RatingVisit, OpensTheStorePageOnlyForAHighRating) {
    const VisitCase& c = GetParam();
    open();
    rate->GiveRating(c.rating);
    network->set(c.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
    rate->Visit();
    EXPECT_EQ(opened().size(), c.opened ? 1u : 0u);
    // front() on an empty list is undefined, so the address is compared only where a page is
    // expected.
    if (c.opened) {
        EXPECT_EQ(opened().front(), ServiceSettings::of(world).addresses.storePage);
    }
    // Main starts inactive in the scene, so finding it active means that Visit brought it up.
    EXPECT_EQ(active("Main"), c.backToMenu);
    EXPECT_EQ(active("Rate"), !c.backToMenu);
}

INSTANTIATE_TEST_SUITE_P(Shell, RatingVisit,
                         ::testing::Values(VisitCase{"FourOnline", 4, true, true, false},
                                           VisitCase{"FourOffline", 4, false, false, false},
                                           VisitCase{"Three", 3, true, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ShellWorld, SharingWithoutAShareSheetCopiesTheMessageAndSaysSo) {
    loadWith(R"({"name": "Share", "components": [{"type": "ShareGame"}]})");
    world.find("Share")->getComponent<game::ShareGame>()->ShareGameButton();
    // The copied text is the message, a line break and the store page's address; the copied notice
    // is the only toast.
    EXPECT_EQ(Clipboard::of(world).text(),
              std::string(game::kShareMessage) + "\n" + ServiceSettings::of(world).addresses.storePage);
    EXPECT_THAT(toasts(), ElementsAre(game::kShareCopied));
}

TEST_F(ShellWorld, TheFrameRateOverlaySettlesAtSixtyFramesPerSecond) {
    loadWith(R"({"name": "Fps", "components": [{"type": "fpsDisplay"}]})");
    auto* fps = world.find("Fps")->getComponent<game::fpsDisplay>();
    // Two seconds of even frames give the smoothed frame time room to settle. 1/60 s is 16.67 ms,
    // shown as 16.7, and its inverse is 60 fps.
    world.runFrames(120, 1.0f / 60.0f);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(fps->label(), "16.7 ms (60 fps)");
    EXPECT_EQ(Application::of(world).targetFrameRate(), 300);
    auto& labels = Gui::of(world).labels();
    // One label after 120 frames: drawing does not pile up from frame to frame.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.front().text, "16.7 ms (60 fps)");
}

// Font size 2h/20 and a label 2h/100 high, in whole pixels, across the screen's width.
TEST_F(ShellWorld, TheOverlayScalesWithTheScreenHeight) {
    struct Case {
        int w, h, font, height;
    };
    // Fractions are cut off, not rounded: at 1080 the height is 2160/100 = 21.6, giving 21, and at
    // 601 the font is 1202/20 = 60.1, giving 60.
    for (Case c : {Case{1920, 1080, 108, 21}, Case{1280, 720, 72, 14}, Case{800, 601, 60, 12}}) {
        // The size is set before the load and the step, so the label is drawn for the new screen.
        UiSystem::of(world).setScreenSize(Vec2{static_cast<float>(c.w), static_cast<float>(c.h)});
        loadWith(R"({"name": "Fps", "components": [{"type": "fpsDisplay"}]})");
        world.step(1.0f / 60.0f);
        auto& labels = Gui::of(world).labels();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels.front().style.fontSize, c.font) << c.h;
        EXPECT_EQ(labels.front().rect, (UiRect{0, 0, static_cast<float>(c.w), static_cast<float>(c.height)})) << c.h;
    }
}

}  // namespace
}  // namespace hh::test
