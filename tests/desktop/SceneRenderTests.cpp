// The scene as the window shows it: what the active camera sees, in its materials and
// lights.

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "tests/desktop/DesktopFixture.h"

namespace hh::test {
namespace {

// A camera at the origin looking along +Z, a red box 3 m ahead, a plain clear colour.
const char* kRedBox = R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#2040a0"}]},
    {"name": "Sun", "transform": {"rotation": [30, 20, 0]}, "components": [{"type": "Light", "kind": "Directional"}]},
    {"name": "Box", "transform": {"position": [0, 0, 3]},
     "components": [{"type": "MeshRenderer", "shape": "Box", "size": [1, 1, 1], "color": "#ff0000"}]}
]})";

TEST_F(DesktopTest, RedBoxAheadFillsTheMiddleAndTheClearColourTheCorners) {
    open(kRedBox);
    FrameImage img = shot();
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 240);
    EXPECT_TRUE(reddish(img.pixel(160, 120)));
    const Color clear{0x20 / 255.0f, 0x40 / 255.0f, 0xa0 / 255.0f, 1};
    for (auto [x, y] : {std::pair{2, 2}, {317, 2}, {2, 237}, {317, 237}}) EXPECT_TRUE(near(img.pixel(x, y), clear));
}

TEST_F(DesktopTest, FacesAwayFromTheCameraAreNotDrawnAndMirroredObjectsStillShow) {
    // Seen from below, the plane's only face looks away; the mirrored box winds the
    // other way round on screen but still shows its outside.
    open(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Ceiling", "transform": {"position": [-0.6, 0.8, 3]},
         "components": [{"type": "MeshRenderer", "shape": "Plane", "size": [1, 1, 1], "color": "#ffffff"}]},
        {"name": "Mirrored", "transform": {"position": [0.6, 0, 3], "scale": [-1, 1, 1]},
         "components": [{"type": "MeshRenderer", "shape": "Box", "size": [0.5, 0.5, 0.5], "color": "#ffffff"}]}
    ]})");
    FrameImage img = shot();
    auto lit = [](const Color& c) { return brightness(c) > 0.1f; };
    EXPECT_EQ(countPixels(img, 0, 0, 160, 80, lit), 0);
    EXPECT_GT(countPixels(img, 170, 100, 320, 140, lit), 100);
}

TEST_F(DesktopTest, TheEnabledCameraWithTheHighestDepthDraws) {
    open(R"({"objects": [
        {"name": "Low", "components": [{"type": "Camera", "depth": 0, "clearColor": "#00ff00"}]},
        {"name": "High", "components": [{"type": "Camera", "depth": 5, "clearColor": "#0000ff"}]},
        {"name": "Shot", "active": false, "components": [{"type": "Camera", "depth": 0, "clearColor": "#ff0000"}]}
    ]})");
    EXPECT_TRUE(near(shot().pixel(5, 5), colors::blue));
    obj("High").setActive(false);
    EXPECT_TRUE(near(shot().pixel(5, 5), colors::green));
    // Between equal depths the camera switched on last wins, as cutscene shots do.
    obj("Shot").setActive(true);
    EXPECT_TRUE(near(shot().pixel(5, 5), colors::red));
    obj("Shot").setActive(false);
    obj("Low").setActive(false);
    EXPECT_TRUE(near(shot().pixel(5, 5), colors::black));  // no camera: black
}

TEST_F(DesktopTest, ObjectsOnLayersTheCameraLeavesOutAreNotDrawn) {
    open(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#000000", "cullingMask": -33}]},
        {"name": "Hidden", "layer": 5, "transform": {"position": [0, 0, 3]},
         "components": [{"type": "MeshRenderer", "size": [1, 1, 1], "color": "#ffffff"}]}
    ]})");
    EXPECT_TRUE(near(shot().pixel(160, 120), colors::black));
    obj("Hidden").setLayer(0);
    EXPECT_GT(brightness(shot().pixel(160, 120)), 0.2f);
}

TEST_F(DesktopTest, SwitchingALampOffDarkensWhatItLit) {
    open(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Dim", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.1}]},
        {"name": "Lamp", "transform": {"position": [0, 0, 1.5]},
         "components": [{"type": "Light", "kind": "Point", "range": 4, "intensity": 1.5}]},
        {"name": "Wall", "transform": {"position": [0, 0, 3]},
         "components": [{"type": "MeshRenderer", "size": [4, 4, 0.1], "color": "#ffffff"}]}
    ]})");
    float on = brightness(shot().pixel(160, 120));
    obj("Lamp").setActive(false);
    float off = brightness(shot().pixel(160, 120));
    obj("Lamp").setActive(true);
    obj("Lamp").getComponent<Light>()->SetEnabled(false);
    float disabled = brightness(shot().pixel(160, 120));
    EXPECT_GT(on, off + 0.3f);
    EXPECT_NEAR(disabled, off, 0.02f);
}

TEST_F(DesktopTest, TheSunCastsShadowsOfObjectsOnTheFloor) {
    // Seen from straight above: the sun comes down slanted towards +Z (up on screen), so
    // the shadow of the raised block falls on the floor just above it in the picture.
    open(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 6, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Sun", "transform": {"rotation": [60, 0, 0]}, "components": [{"type": "Light", "kind": "Directional"}]},
        {"name": "Floor", "components": [{"type": "MeshRenderer", "shape": "Plane", "size": [10, 1, 10], "color": "#ffffff"}]},
        {"name": "Block", "transform": {"position": [0, 2, 0]},
         "components": [{"type": "MeshRenderer", "size": [1, 0.2, 1], "color": "#ffffff"}]}
    ]})");
    FrameImage img = shot();
    float shadowed = brightness(img.pixel(160, 72));
    float open = brightness(img.pixel(160, 200));
    EXPECT_LT(shadowed, open - 0.2f);
    obj("Sun").getComponent<Light>()->shadows = false;
    EXPECT_NEAR(brightness(shot().pixel(160, 72)), open, 0.05f);
}

}  // namespace
}  // namespace hh::test
