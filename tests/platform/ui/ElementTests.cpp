/*
 * Checks the values interface elements hold and what the draw list makes of them. Scene text is
 * loaded into a fresh World, objects are looked up by path and their components read directly, so
 * a test stops at a failed load before it follows those pointers. The drawing tests hand a screen
 * size to UiSystem and get back ordered items with colour, placement and the Image or Text behind
 * them. The fill amount test works on a bare Image without a World.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hh::test {
namespace {

TEST(ImageElement, FillAmountIsKeptWithinZeroAndOne) {
    struct Case {
        float set, reads;
    };
    // NaN has its own row because comparisons with it are false, so a simple clamp can let it
    // through. It must read back as a real 0; a stored NaN equals nothing and would fail below.
    const Case cases[] = {{1.3f, 1}, {-0.2f, 0}, {0.45f, 0.45f}, {1, 1}, {0, 0}, {NAN, 0}};
    Image image;
    for (auto& c : cases) {
        image.setFillAmount(c.set);
        EXPECT_EQ(image.fillAmount(), c.reads) << c.set;
    }
    // Ten taps of 0.1 from empty fill it, and a further one stays full.
    image.setFillAmount(0);
    // Float rounding can leave ten additions of 0.1 slightly off 1. The eleventh takes the sum
    // well past it, so the exact comparison with 1 rests on the clamp.
    for (int i = 0; i < 11; ++i) image.setFillAmount(image.fillAmount() + 0.1f);
    EXPECT_EQ(image.fillAmount(), 1);
}

// Every interface component and field, as a scene writes them.
const char* kEverything = R"({"objects": [
    {"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 3, "scaleMode": "ScaleWithScreenSize",
                                    "referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "scaleFactor": 2}],
     "children": [
        {"name": "Bar", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
             "sizeDelta": [0, 40], "anchoredPosition": [0, -10]},
            {"type": "Image", "color": "#ff000080", "sprite": "ui/bar", "imageType": "Filled", "fillMethod": "Radial360",
             "fillOrigin": 1, "fillClockwise": false, "fillAmount": 1.3, "raycastTarget": false}]},
        {"name": "Label", "components": [
            {"type": "RectTransform"},
            {"type": "Text", "text": "Your Reward: <color=red>73</color>", "color": [1, 1, 1, 1], "outline": "#000000c0", "fontSize": 25,
             "alignment": "MiddleCenter", "richText": true, "font": "DejaVuSans", "raycastTarget": true}]},
        {"name": "Play", "components": [
            {"type": "RectTransform"},
            {"type": "Button", "interactable": false, "normalColor": "white", "pressedColor": "#808080",
             "disabledColor": [0.5, 0.5, 0.5, 0.5], "onClick": [{"target": "Probe", "method": "Ping"}]}]},
        {"name": "Sensitivity", "components": [
            {"type": "RectTransform"},
            {"type": "Slider", "minValue": 1, "maxValue": 100, "wholeNumbers": true, "direction": "BottomToTop",
             "value": 50, "interactable": true, "onValueChanged": [], "fillRect": null, "handleRect": null}]}
     ]}
]})";

TEST(UiScene, EveryComponentAndFieldLoadsFromAScene) {
    World world{WorldConfig{HH_TEST_DATA}};
    ASSERT_TRUE(loadScene(world, kEverything));
    auto* canvas = world.find("Hud")->getComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 3);
    EXPECT_EQ(canvas->referenceResolution, Vec2(1280, 720));
    EXPECT_EQ(canvas->matchWidthOrHeight, 1);
    auto* bar = world.find("Hud/Bar")->getComponent<RectTransform>();
    EXPECT_EQ(bar->anchorMax, Vec2(1, 1));
    EXPECT_EQ(bar->anchoredPosition, Vec2(0, -10));
    auto* image = world.find("Hud/Bar")->getComponent<Image>();
    EXPECT_EQ(image->imageType, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(image->fillAmount(), 1);  // 1.3 in the file
    EXPECT_EQ(image->sprite, "ui/bar");
    EXPECT_FALSE(image->fillClockwise);
    auto* text = world.find("Hud/Label")->getComponent<Text>();
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    // The outline's alpha byte c0 is 192, and 192 / 255 is about 0.753, hence the tolerance around
    // 0.75.
    EXPECT_NEAR(text->outline.a, 0.75f, 0.01f);
    EXPECT_EQ(text->runs().size(), 2u);
    auto* play = world.find("Hud/Play")->getComponent<Button>();
    EXPECT_FALSE(play->interactable);
    // The scene loads this button disabled, and Click() does nothing on a disabled button, so it
    // is switched on first.
    play->interactable = true;
    play->Click();
    // The scene's listener has no argument, so the probe records the bare method name; with an
    // argument it records both, as in "Hit 5".
    EXPECT_EQ(world.find("Probe")->getComponent<UiProbe>()->calls, std::vector<std::string>{"Ping"});
    auto* slider = world.find("Hud/Sensitivity")->getComponent<Slider>();
    EXPECT_EQ(slider->direction, SliderDirection::BottomToTop);
    EXPECT_EQ(slider->value(), 50);
    // Scripts reach the by-name methods.
    EXPECT_TRUE(callMethod(slider->object(), "", "SetValue", MethodArg(70.0f)));
    EXPECT_EQ(slider->value(), 70);
}

TEST(UiScene, BadValuesAreReportedWithTheirPlace) {
    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
    // Each component carries one bad value: an unknown fill method, and a number where an anchor
    // name belongs. Loading has to go on past the first to report the second.
    EXPECT_FALSE(world.scenes().loadFromText(R"({"objects": [{"name": "C", "components": [
        {"type": "Image", "fillMethod": "Diagonal"}, {"type": "Text", "alignment": 3.5}]}]})",
                                             "bad.json", LoadMode::Single, &errors));
    ASSERT_EQ(errors.size(), 2u);
    // The place is the file name passed in, then a path of zero-based indexes down to the field.
    // The wording after it is left open.
    EXPECT_NE(errors[0].find("bad.json: /objects/0/components/0/fillMethod"), std::string::npos) << errors[0];
}

// Front is listed first but has order 2, while Back keeps the default order, so file order and
// drawing order disagree. Hidden is on an inactive object and Off is a disabled component, which
// leaves three of the five elements to draw.
const char* kTwoLayers = R"({"objects": [
    {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 2, "scaleMode": "ConstantPixelSize"}],
     "children": [{"name": "Toast", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "hi"}]}]},
    {"name": "Back", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                          "sizeDelta": [0, 0]}, {"type": "Image", "color": "#000000"}],
         "children": [
            {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "Off", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]},
            {"name": "Progress", "components": [{"type": "RectTransform"},
                {"type": "Image", "imageType": "Filled", "fillAmount": 0.3}]}]}]}
]})";

TEST(UiDraw, DrawListWalksCanvasesByOrderThenTheTreeBackToFront) {
    World world{WorldConfig{HH_TEST_DATA}};
    ASSERT_TRUE(loadScene(world, kTwoLayers));
    auto& ui = UiSystem::of(world);
    ASSERT_EQ(ui.canvases().size(), 2u);
    EXPECT_EQ(ui.canvases()[0]->object().name(), "Back");
    auto items = ui.drawList({800, 600});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].object->name(), "Panel");
    // Anchors from 0 to 1 with a zero sizeDelta make the panel exactly as large as the screen.
    EXPECT_EQ(items[0].placement.rect, (UiRect{0, 0, 800, 600}));
    EXPECT_EQ(items[0].color, colors::black);
    EXPECT_EQ(items[1].object->name(), "Progress");
    EXPECT_FLOAT_EQ(items[1].image->fillAmount(), 0.3f);
    EXPECT_EQ(items[2].object->name(), "Toast");
    ASSERT_NE(items[2].text, nullptr);
    EXPECT_EQ(items[2].text->runs().front().text, "hi");
    EXPECT_EQ(items[2].canvas->object().name(), "Front");
}

TEST(UiDraw, AnObjectsRotationIsReportedForDrawing) {
    World world{WorldConfig{HH_TEST_DATA}};
    ASSERT_TRUE(loadScene(world, R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Coin", "transform": {"rotation": [0, 0, 30]}, "components": [{"type": "RectTransform"},
                                                                              {"type": "Image"}]}]}]})"));
    // The canvas keeps its default scaling against 1920x1080, so this screen gives a scale of 1.
    // The coin is centred by default, which puts its pivot at half of each side.
    auto items = UiSystem::of(world).drawList({1920, 1080});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].placement.angle, 30, 1e-3);
    EXPECT_EQ(items[0].placement.pivot, Vec2(960, 540));
}

}  // namespace
}  // namespace hh::test
