/*
 * Checks which element a pointer position reaches and what pressing, dragging and releasing there
 * does. UiSystem takes a point and a screen size, goes through the canvases from the top one down,
 * and returns the Button or Slider that takes the pointer, or null when nothing does or something
 * else is in the way. Clicks and value changes run the listeners named in the scene, and a UiProbe
 * records those calls as text for the tests to compare. A press needs pointerDown before
 * pointerUp, with pointerMove between them for a drag, while click does it in one call.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace hh::test {
namespace {

// Points are in pixels with y counted down from the top. The canvases here use one unit per pixel,
// so rectangles can be read straight from the scene text.
const Vec2 kScreen{800, 600};
const Vec2 kCentre{400, 300};

// Two canvases with a button each over the screen's centre. The top one comes first in
// the file, so only its sorting order puts it on top.
const char* kTwoCanvases = R"({"objects": [
    {"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5, "scaleMode": "ConstantPixelSize"}],
     "children": [{"name": "Ok", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Probe", "method": "Hit", "arg": 5}]}]}]},
    {"name": "Bottom", "components": [{"type": "Canvas", "sortingOrder": 0, "scaleMode": "ConstantPixelSize"}],
     "children": [{"name": "Ok", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Probe", "method": "Hit", "arg": 0}]}]}]}
]})";

// Loads the two-canvas scene afresh for each test, so a changed order, an inactive object or a
// recorded call doesn't reach the next one. The component pointers are borrowed from the world,
// which owns them.
class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the pointers below are not
        // used after a failed load.
        ASSERT_TRUE(loadScene(world, kTwoCanvases));
        probe = world.find("Probe")->getComponent<UiProbe>();
        top = world.find("Top/Ok")->getComponent<Button>();
        bottom = world.find("Bottom/Ok")->getComponent<Button>();
    }
    UiSystem& ui() { return UiSystem::of(world); }

    World world{WorldConfig{HH_TEST_DATA}};
    UiProbe* probe = nullptr;
    Button* top = nullptr;
    Button* bottom = nullptr;
};

TEST_F(Pointer, HitGoesToTheCanvasWithTheHigherSortingOrder) {
    // The top button covers x 300 to 500 and y 250 to 350, the bottom one x 200 to 600 and y 200
    // to 400. The centre is inside both, and x 220 only inside the bottom one.
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), top);
    EXPECT_EQ(ui().hitTest({220, 300}, kScreen), bottom);  // outside the top button
    EXPECT_EQ(ui().hitTest({10, 10}, kScreen), nullptr);
    EXPECT_EQ(ui().click(kCentre, kScreen), top);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Hit 5"});

    // The order is changed on the live canvas, and the next hit test has to follow it: -1 is below
    // the other canvas's 0.
    world.find("Top")->getComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), bottom);
    world.find("Top")->getComponent<Canvas>()->sortingOrder = 5;
    world.find("Top")->setActive(false);
    // An inactive canvas neither takes the pointer nor covers what is below, although its order is
    // the higher one again.
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), bottom);
}

TEST_F(Pointer, NonInteractableButtonIsNotHitButStillCoversWhatIsBelow) {
    top->interactable = false;
    // The disabled button still stops the search at the centre, so the result is null rather than
    // the button beneath. Otherwise a click on a greyed-out button would set off something the
    // player can't see.
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), nullptr);
    EXPECT_EQ(ui().click(kCentre, kScreen), nullptr);
    // Calling Click() directly skips the hit test, so the button has to check for itself that it
    // is disabled.
    top->Click();
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(top->state(), SelectionState::Disabled);
    EXPECT_EQ(ui().hitTest({220, 300}, kScreen), bottom);
}

TEST_F(Pointer, LaterSiblingsAndChildrenAreOnTopWithinACanvas) {
    Object& canvas = *world.find("Bottom");
    auto add = [&](const std::string& name, Transform& parent, Vec2 size) -> Object& {
        Object& o = world.createObject(name);
        o.transform().setParent(&parent, false);
        o.addComponent<RectTransform>()->sizeDelta = size;
        return o;
    };
    // Later has a Button but no Image, and still takes hits. It comes after the bottom canvas's
    // own button, so it lies above it.
    Object& later = add("Later", canvas.transform(), {100, 100});
    auto* laterButton = later.addComponent<Button>();
    // Order inside a canvas doesn't lift an element over a canvas with a higher sorting order, so
    // the top canvas is switched off before the siblings are compared.
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), top);
    world.find("Top")->setActive(false);
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), laterButton);

    // The icon is the topmost thing at the centre but has no button of its own, so the hit goes up
    // to the button it belongs to.
    add("Icon", later.transform(), {20, 20}).addComponent<Image>();  // a button's own picture
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), laterButton);

    Object& panel = add("Panel", canvas.transform(), {40, 40});  // a plain panel over the buttons
    panel.addComponent<Image>();
    // The panel's image has no button on it or above it, so it takes the pointer and gives null.
    // With raycastTarget off it is passed over and the button beneath is found again.
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), nullptr);
    panel.getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui().hitTest(kCentre, kScreen), laterButton);
}

// A button's icon and label take its look: pressed while it is held (and marked so, for
// the pushed-in drawing), faded while it is disabled; elements outside it stay as they are.
TEST(ButtonLook, IconAndLabelPressAndFadeWithTheirButton) {
    World world{WorldConfig{HH_TEST_DATA}};
    ASSERT_TRUE(loadScene(world, R"({"objects": [
        {"name": "Ui", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}], "children": [
            {"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"},
                                          {"type": "Button", "pressedColor": "#808080", "disabledColor": "#ffffff80"}],
             "children": [{"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]},
                                                          {"type": "Image", "color": "#ff0000", "raycastTarget": false}]},
                          {"name": "Label", "components": [{"type": "Text", "color": "#00ff00", "raycastTarget": false}]}]},
            {"name": "Aside", "components": [{"type": "RectTransform", "anchoredPosition": [300, 0]}, {"type": "Image"}]}]}]})"));
    auto& ui = UiSystem::of(world);
    auto* ok = world.find("Ui/Ok")->getComponent<Button>();
    // Takes a snapshot of the colour and pressed mark of each drawn element. The map is keyed by
    // object name, so names in this scene have to be unique.
    auto look = [&] {
        std::map<std::string, std::pair<Color, bool>> out;
        for (auto& item : ui.drawList(kScreen)) out[item.object->name()] = {item.color, item.pressed};
        return out;
    };
    // The byte 80 is 128, and 128 / 255 is about 0.502; the same figure serves as the faded alpha
    // below.
    const Color grey{0.502f, 0.502f, 0.502f, 1};
    ASSERT_EQ(ui.pointerDown(kCentre, kScreen), ok);
    auto held = look();
    EXPECT_TRUE(held["Ok"].second && held["Icon"].second && held["Label"].second);
    EXPECT_FALSE(held["Aside"].second);
    // The tint multiplies the element's own colour: the icon's red of 1 becomes 0.502, and so does
    // the label's green.
    EXPECT_NEAR(held["Icon"].first.r, grey.r, 0.01f);
    EXPECT_NEAR(held["Label"].first.g, grey.g, 0.01f);
    EXPECT_EQ(held["Aside"].first, colors::white);
    // The button is let go before it is disabled, so the second snapshot shows the fade without
    // the press.
    ui.pointerUp(kCentre, kScreen);
    ok->interactable = false;
    auto faded = look();
    EXPECT_FALSE(faded["Icon"].second);
    EXPECT_NEAR(faded["Icon"].first.a, 0.502f, 0.01f);
    EXPECT_NEAR(faded["Label"].first.a, 0.502f, 0.01f);
    EXPECT_EQ(faded["Aside"].first, colors::white);
}

TEST_F(Pointer, PressLooksPressedAndClicksOnlyWhenReleasedOverTheButton) {
    EXPECT_EQ(ui().pointerDown(kCentre, kScreen), top);
    EXPECT_EQ(top->state(), SelectionState::Pressed);
    auto items = ui().drawList(kScreen);
    // One image per canvas, the lower canvas first, so the top button's image is at index 1. That
    // image is white by default, and white times the pressed colour is the pressed colour itself.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].object, &top->object());
    EXPECT_EQ(items[1].color, top->pressedColor);
    EXPECT_TRUE(probe->calls.empty());
    // The release needs to be over the same button, not on the same pixel.
    EXPECT_EQ(ui().pointerUp({401, 301}, kScreen), top);
    EXPECT_EQ(top->state(), SelectionState::Normal);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Hit 5"});

    ui().pointerDown(kCentre, kScreen);
    EXPECT_EQ(ui().pointerUp({10, 10}, kScreen), nullptr);  // dragged off: no click
    EXPECT_EQ(top->state(), SelectionState::Normal);
    // The count is still 1 from the first click: a release elsewhere ends the press without
    // calling the listeners.
    EXPECT_EQ(probe->calls.size(), 1u);
}

// A play screen: a pause button in a corner, an aiming dot and a coin overlay over the
// centre, and two panels over the whole screen, all off until a case turns them on.
const char* kPlayScreen = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}], "children": [
        {"name": "Controls", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
         "children": [{"name": "Pause", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [90, 90],
             "anchoredPosition": [70, -70]}, {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Dot", "components": [{"type": "RectTransform", "sizeDelta": [12, 12]}, {"type": "Image"}]},
        {"name": "Fail", "active": false, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}],
         "children": [{"name": "Restart", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 60], "anchoredPosition": [0, -150]},
            {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Glass", "active": false, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image", "raycastTarget": false}],
         "children": [{"name": "Offer", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 60]}, {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Coins", "active": false, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]}
]})";

TEST(PanelTakesPointer, OnlyAPanelWithAUsableButtonOverTheCentre) {
    struct Case {
        const char* what;
        std::vector<const char*> on;  // objects turned on
        bool restartUsable;
        bool expected;
    };
    // A row is true when a panel over the centre has a usable button somewhere in it, even away
    // from the centre: Restart covers y 420 to 480, yet the fail panel counts. The pause button
    // covers only x and y 25 to 115, and its parent has no image, so play stays false. Coins has
    // no button, so it neither counts nor hides the fail panel beneath it.
    const Case cases[] = {
        {"play: the corner button, the dot", {}, true, false},
        {"an overlay without buttons over the centre", {"Canvas/Coins"}, true, false},
        {"the fail panel, its button off the centre", {"Canvas/Fail"}, true, true},
        {"the fail panel under an overlay", {"Canvas/Fail", "Canvas/Coins"}, true, true},
        {"the fail panel with its only button disabled", {"Canvas/Fail"}, false, false},
        {"a button on the centre on a see-through panel", {"Canvas/Glass"}, true, true},
    };
    for (const Case& c : cases) {
        // Each row gets a new world, since objects switched on for one row would still be on in
        // the next.
        World world{WorldConfig{HH_TEST_DATA}};
        ASSERT_TRUE(loadScene(world, kPlayScreen));
        for (const char* path : c.on) world.scenes().activeScene()->find(path)->setActive(true);
        world.scenes().activeScene()->find("Canvas/Fail/Restart")->getComponent<Button>()->interactable = c.restartUsable;
        EXPECT_EQ(UiSystem::of(world).panelTakesPointer(kScreen), c.expected) << c.what;
    }
}

// The value of 250 is deliberately above the maximum. Of the two listeners, Volume receives the
// slider's value in place of its written 0, while Hit keeps its written 7.
const char* kSlider = R"({"objects": [
    {"name": "Probe", "components": [{"type": "UiProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}], "children": [
        {"name": "Volume", "components": [
            {"type": "RectTransform", "sizeDelta": [400, 40]},
            {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 250, "fillRect": "Canvas/Volume/Fill",
             "onValueChanged": [{"target": "Probe", "method": "Volume", "arg": 0},
                                {"target": "Probe", "method": "Hit", "arg": 7}]}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}
]})";

TEST(SliderElement, ValueStaysInRangeAndEveryChangeReportsIt) {
    World world{WorldConfig{HH_TEST_DATA}};
    ASSERT_TRUE(loadScene(world, kSlider));
    auto* probe = world.find("Probe")->getComponent<UiProbe>();
    auto* slider = world.find("Canvas/Volume")->getComponent<Slider>();
    auto* fill = world.find("Canvas/Volume/Fill")->getComponent<RectTransform>();
    EXPECT_EQ(slider->value(), 100);  // the scene's 250 reads as the maximum
    // The fill shows the value through its right anchor, which is the value's share of the range:
    // 1 at 100, 0 at 0.
    EXPECT_EQ(fill->anchorMax, Vec2(1, 1));
    std::vector<float> heard;
    // The listener writes to heard by reference, so heard has to live through each later change of
    // the value.
    slider->addValueListener([&](float v) { heard.push_back(v); });

    slider->setValue(40);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Volume 40", "Hit 7"}));  // float methods get the value
    // Setting 40 again changes nothing and is not reported. The -5 is clamped first, so listeners
    // hear 0, never the raw number.
    slider->setValue(40);
    slider->setValue(-5);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(heard, (std::vector<float>{40, 0}));
    EXPECT_EQ(fill->anchorMax, Vec2(0, 1));

    // A click at three quarters of the slider's width (it spans x 200..600).
    EXPECT_EQ(UiSystem::of(world).click({500, 300}, {800, 600}), slider);
    // (500 - 200) / 400 is 0.75, and 0.75 of the range 0 to 100 is 75.
    EXPECT_FLOAT_EQ(slider->value(), 75);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    // Pressing at x 300 already sets 25. Moving to 700 passes the right end at 600, so the value
    // stops at 100, and the release there adds no further report.
    UiSystem::of(world).pointerDown({300, 300}, {800, 600});
    UiSystem::of(world).pointerMove({700, 300}, {800, 600});  // dragged past the end
    UiSystem::of(world).pointerUp({700, 300}, {800, 600});
    EXPECT_EQ(slider->value(), 100);

    slider->setValueWithoutNotify(10);
    // Each real change is here once, in order, and the silent 10 is missing.
    EXPECT_EQ(heard, (std::vector<float>{40, 0, 75, 25, 100}));
    slider->wholeNumbers = true;
    // 33.6 goes to the nearest whole number, 34; cutting off the fraction would give 33.
    slider->setValue(33.6f);
    EXPECT_EQ(slider->value(), 34);
}

}  // namespace
}  // namespace hh::test
