/*
 * Checks how anchors, pivot, size and canvas scale turn into screen rectangles. The fixture builds
 * a canvas and hangs elements under it, and screenRect then works out a rectangle for whatever
 * screen size it is given, so one element can be measured on several screens. Layout values count
 * y upwards from the bottom, while the resulting rectangles count it downwards from the top, so a
 * positive anchoredPosition.y makes the expected y smaller.
 */
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace hh::test {
namespace {

// The tolerance absorbs float rounding, and the label names the failing table row.
void expectRect(const UiRect& r, const UiRect& e, const std::string& what) {
    EXPECT_NEAR(r.x, e.x, 1e-3) << what;
    EXPECT_NEAR(r.y, e.y, 1e-3) << what;
    EXPECT_NEAR(r.width, e.width, 1e-3) << what;
    EXPECT_NEAR(r.height, e.height, 1e-3) << what;
}

class Layout : public ::testing::Test {
protected:
    // A canvas where one layout unit is one pixel.
    Object& pixelCanvas() {
        Object& o = world.createObject("Canvas");
        // A new canvas scales with the screen by default, so the mode has to be changed for sizes
        // to come out in plain pixels.
        o.addComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
        return o;
    }
    RectTransform& element(Object& parent, const std::string& name) {
        Object& o = world.createObject(name);
        o.transform().setParent(&parent.transform(), false);
        return *o.addComponent<RectTransform>();
    }
    World world{WorldConfig{HH_TEST_DATA}};
};

struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    UiRect small;  // on 800x600
    UiRect large;  // on 1920x1080
};

TEST_F(Layout, AnchorsPlaceTheRectangleOnTwoScreenSizes) {
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot is the
    // point that anchoredPosition moves. For the bottom-right corner on 800x600, the right edge is
    // 800 - 10 = 790, so x is 690; the bottom edge is 600 - 10 = 590, so y is 540.
    const AnchorCase cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {350, 275, 100, 50}, {910, 515, 100, 50}},
        {"moved up and right", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {100, 50}, {450, 225, 100, 50},
         {1010, 465, 100, 50}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -10}, {10, 10, 100, 50}, {10, 10, 100, 50}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {100, 50}, {-10, 10}, {690, 540, 100, 50},
         {1810, 1020, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}, {10, 10, 780, 580},
         {10, 10, 1900, 1060}},
        {"bar along the top", {0, 1}, {1, 1}, {.5f, 1}, {0, 80}, {0, 0}, {0, 0, 800, 80}, {0, 0, 1920, 80}},
        {"left column", {0, 0}, {0, 1}, {0, .5f}, {200, 0}, {0, 0}, {0, 0, 200, 600}, {0, 0, 200, 1080}},
    };
    Object& canvas = pixelCanvas();
    for (auto& c : cases) {
        RectTransform& rt = element(canvas, c.name);
        rt.setAnchors(c.anchorMin, c.anchorMax);
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        rt.anchoredPosition = c.anchoredPosition;
        expectRect(rt.screenRect(Vec2(800, 600)), c.small, c.name);
        expectRect(rt.screenRect(Vec2(1920, 1080)), c.large, c.name);
        // Passing the root rectangle itself has to agree with passing only its size.
        expectRect(rt.screenRect(UiRect{0, 0, 800, 600}), c.small, c.name);
    }
}

TEST_F(Layout, ChildrenAreLaidOutInTheirParentAndScaleWithIt) {
    Object& canvas = pixelCanvas();
    RectTransform& panel = element(canvas, "Panel");
    panel.setAnchors({0, 0}, {1, 1});
    panel.sizeDelta = {-200, -200};
    RectTransform& badge = element(panel.object(), "Badge");
    badge.setAnchors({1, 1}, {1, 1});
    badge.pivot = {1, 1};
    badge.sizeDelta = {50, 50};
    expectRect(panel.screenRect(Vec2(800, 600)), {100, 100, 600, 400}, "panel");
    // The panel's right edge is at 700 and its top at 100; the badge hangs inward from that
    // corner, so x is 700 - 50.
    expectRect(badge.screenRect(Vec2(800, 600)), {650, 100, 50, 50}, "badge");

    panel.transform().setLocalScale({0.5f, 0.5f, 1});  // about the panel's centre
    expectRect(panel.screenRect(Vec2(800, 600)), {250, 200, 300, 200}, "scaled panel");
    // Halved about (400, 300), the panel's right edge moves to 550, and the badge, now 25 wide,
    // starts at 525.
    expectRect(badge.screenRect(Vec2(800, 600)), {525, 200, 25, 25}, "badge in scaled panel");
    panel.transform().setLocalScale(vec::zero);
    // A zero scale has to give a plain 0; a NaN from dividing by it would fail this comparison.
    EXPECT_EQ(badge.screenRect(Vec2(800, 600)).width, 0);
}

struct ScaleCase {
    Vec2 screen;
    float match;
    float scale;
};

TEST_F(Layout, CanvasScalesWithTheScreenAgainstItsReference) {
    Object& o = world.createObject("Canvas");
    auto* canvas = o.addComponent<Canvas>();  // 1920x1080 reference by default
    // A match of 0 follows the width, 1 the height, and 0.5 takes the geometric mean. On 1920x540
    // the ratios are 1 and 0.5, so the scale is the square root of 0.5, about 0.70711.
    const ScaleCase cases[] = {
        {{1920, 1080}, 0.5f, 1}, {{960, 540}, 0.5f, 0.5f},  {{3840, 2160}, 0.5f, 2},
        {{1920, 540}, 0.5f, 0.70711f}, {{960, 1080}, 0, 0.5f}, {{960, 1080}, 1, 1},
    };
    for (auto& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFor(c.screen), c.scale, 1e-4) << c.screen.x << "x" << c.screen.y;
    }
    canvas->matchWidthOrHeight = 0.5f;
    RectTransform& button = element(o, "Button");
    button.sizeDelta = {200, 100};
    button.anchoredPosition = {100, 0};
    // At scale 0.5 the button is 100x50 and its centre moves 50 pixels right of 480, so x is 530 -
    // 50 and y is 270 - 25.
    expectRect(button.screenRect(Vec2(960, 540)), {480, 245, 100, 50}, "half-size screen");
}

TEST_F(Layout, BadCanvasSettingsAreLoggedOnceAndScaleByOne) {
    LogCapture log;
    Object& o = world.createObject("Canvas");
    auto* canvas = o.addComponent<Canvas>();
    // A reference width of 0 cannot be divided by, so the scale falls back to 1. The second call
    // must not log again, as layout may ask for the scale very often.
    canvas->referenceResolution = {0, 1080};
    EXPECT_EQ(canvas->scaleFor({800, 600}), 1);
    EXPECT_EQ(canvas->scaleFor({800, 600}), 1);
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].channel, "ui");
}

TEST_F(Layout, ElementsWithoutACanvasOrLayoutFillTheirParent) {
    Object& canvas = pixelCanvas();
    Object& group = world.createObject("Group");  // no RectTransform: fills the canvas
    group.transform().setParent(&canvas.transform(), false);
    RectTransform& corner = element(group, "Corner");
    corner.setAnchors({0, 0}, {0, 0});
    corner.pivot = {0, 0};
    corner.sizeDelta = {10, 10};
    expectRect(corner.screenRect(Vec2(800, 600)), {0, 590, 10, 10}, "through a plain group");
    expectRect(screenRectOf(group, Vec2(800, 600)), {0, 0, 800, 600}, "plain group");

    Object& loose = world.createObject("Loose");
    auto* rt = loose.addComponent<RectTransform>();
    EXPECT_EQ(rt->canvas(), nullptr);
    // Without a canvas the screen itself is the parent, and the default 100x100 element is centred
    // in it.
    expectRect(rt->screenRect(Vec2(800, 600)), {350, 250, 100, 100}, "no canvas");
}

}  // namespace
}  // namespace hh::test
