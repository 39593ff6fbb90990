/*
 * Checks the two overlays drawn outside the canvas tree: the toast line and the labels components
 * draw from onGui. Both belong to a World and move on only as it is stepped, so the tests show or
 * draw something, run some frames and look at what is left. A label lasts for one frame unless it
 * is drawn again, while a toast stays until its time runs out.
 */
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/ui/Gui.h"
#include "platform/ui/ToastLine.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace hh::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

TEST(Toast, ShowsTheLatestLineAndLogsEveryOne) {
    World world{WorldConfig{HH_TEST_DATA}};
    LogCapture log;
    auto& toasts = ToastLine::of(world);
    EXPECT_FALSE(toasts.current());
    toasts.show("No Internet Connection!");
    toasts.show("AD Not Loaded!");
    EXPECT_EQ(toasts.current(), "AD Not Loaded!");
    EXPECT_EQ(toasts.history(), (std::vector<std::string>{"No Internet Connection!", "AD Not Loaded!"}));
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].channel, "ui");
    EXPECT_EQ(log.entries()[0].message, "toast: No Internet Connection!");
    toasts.show("");
    EXPECT_EQ(toasts.current(), "");  // an empty toast still shows
    // The two earlier messages also begin with "toast: ", so a count of 1 means the whole message
    // is compared, and only the empty toast matches.
    EXPECT_EQ(log.count("toast: "), 1);
}

TEST(Toast, GoesAwayAfterItsTimeEvenWhileTheGameIsPaused) {
    World world{WorldConfig{HH_TEST_DATA}};
    auto& toasts = ToastLine::of(world);
    // With game time stopped, the toast can only run out on unscaled time. The checks at 1.9 and
    // 2.1 seconds bracket its default duration.
    world.time().setTimeScale(0);
    toasts.show("No AD Loaded!");
    world.runFor(1.9f, kStep);
    EXPECT_TRUE(toasts.current());
    world.runFor(0.2f, kStep);
    EXPECT_FALSE(toasts.current());
    toasts.show("again", 0.5f);
    world.runFor(0.6f, kStep);
    EXPECT_FALSE(toasts.current());
}

// Draws a frame-rate label while enabled, the way an overlay does.
class LabelDrawer : public Component {
public:
    void onGui() override {
        const int h = Gui::screenHeight();
        GuiStyle style;
        // Integer arithmetic, multiplied before dividing: at a height of 1080 the font size is
        // 2160 / 20 = 108, and the label's height is 2160 / 100 = 21, with the fraction dropped.
        style.fontSize = h * 2 / 20;
        Gui::label({0, 0, static_cast<float>(Gui::screenWidth()), static_cast<float>(h * 2 / 100)}, "16.7 ms (60 fps)",
                   style);
    }
};
// Registration lets scene text name this type; the body is empty because it has no fields to load.
HH_REGISTER_COMPONENT(LabelDrawer) {}

TEST(GuiPass, LabelsAreCollectedEachFrameAndClearedAtTheNext) {
    World world{WorldConfig{HH_TEST_DATA}};
    UiSystem::of(world).setScreenSize({1920, 1080});
    ASSERT_TRUE(loadScene(world, R"({"objects": [{"name": "Fps", "components": [{"type": "LabelDrawer"}]}]})"));
    auto* drawer = world.find("Fps")->getComponent<LabelDrawer>();
    world.step(kStep);
    auto& gui = Gui::of(world);
    ASSERT_EQ(gui.labels().size(), 1u);
    EXPECT_EQ(gui.labels()[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(gui.labels()[0].style.fontSize, 108);
    EXPECT_EQ(gui.labels()[0].rect, (UiRect{0, 0, 1920, 21}));
    world.step(kStep);
    EXPECT_EQ(gui.labels().size(), 1u);  // drawn again, not piled up
    drawer->setEnabled(false);
    world.step(kStep);
    // A disabled component gets no onGui call, so nothing refills the list after it is cleared.
    EXPECT_TRUE(gui.labels().empty());
}

TEST(GuiPass, ScreenSizeIgnoresNonsense) {
    World world{WorldConfig{HH_TEST_DATA}};
    LogCapture log;
    UiSystem::of(world).setScreenSize({0, 600});
    // One bad side rejects the whole size, and the earlier width stays.
    EXPECT_EQ(Gui::screenWidth(), 1920);
    EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace hh::test
