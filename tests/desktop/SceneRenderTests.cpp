// The scene as the window shows it: what the active camera sees, in its materials and
// lights.

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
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

// Seen from straight above: the sun comes down slanted towards +Z (up on screen), so the
// shadow of the raised block falls on the floor just above it in the picture.
const char* const kSunOverBlock = R"({"objects": [
    {"name": "Camera", "transform": {"position": [0, 6, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "clearColor": "#000000"}]},
    {"name": "Sun", "transform": {"rotation": [60, 0, 0]}, "components": [{"type": "Light", "kind": "Directional"}]},
    {"name": "Floor", "components": [{"type": "MeshRenderer", "shape": "Plane", "size": [10, 1, 10], "color": "#ffffff"}]},
    {"name": "Block", "transform": {"position": [0, 2, 0]},
     "components": [{"type": "MeshRenderer", "size": [1, 0.2, 1], "color": "#ffffff"}]}
]})";

TEST_F(DesktopTest, TheSunCastsShadowsOfObjectsOnTheFloor) {
    open(kSunOverBlock);
    FrameImage img = shot();
    float shadowed = brightness(img.pixel(160, 72));
    float open = brightness(img.pixel(160, 200));
    EXPECT_LT(shadowed, open - 0.2f);
    obj("Sun").getComponent<Light>()->shadows = false;
    EXPECT_NEAR(brightness(shot().pixel(160, 72)), open, 0.05f);
}

TEST_F(DesktopTest, ShadowsFollowWhatMovesWhileStillCastersAreDrawnOnlyWhenSomethingChanges) {
    open(kSunOverBlock);
    auto under = [&] { return brightness(shot().pixel(160, 72)); };
    const float open = brightness(shot().pixel(160, 200));
    EXPECT_EQ(client->stats().shadowCasters, 2);
    EXPECT_LT(under(), open - 0.2f);
    EXPECT_EQ(client->stats().shadowCasters, 0);  // nothing moved: the kept map serves

    // Moved aside, the block takes its shadow along at once and is drawn alone, over the
    // kept floor, until it holds still.
    obj("Block").transform().setPosition({3, 2, 0});
    EXPECT_NEAR(under(), open, 0.05f);
    EXPECT_NEAR(under(), open, 0.05f);
    EXPECT_EQ(client->stats().shadowCasters, 1);
    frames(40);
    EXPECT_NEAR(under(), open, 0.05f);
    EXPECT_EQ(client->stats().shadowCasters, 0);

    obj("Block").transform().setPosition({0, 2, 0});
    EXPECT_LT(under(), open - 0.2f);
    frames(40);
    EXPECT_LT(under(), open - 0.2f);
    // A caster that stops casting, or goes, leaves no shadow behind.
    obj("Block").getComponent<MeshRenderer>()->castShadows = false;
    EXPECT_NEAR(under(), open, 0.05f);
    obj("Block").getComponent<MeshRenderer>()->castShadows = true;
    EXPECT_LT(under(), open - 0.2f);
    obj("Block").setActive(false);
    EXPECT_NEAR(under(), open, 0.05f);
}

// Seen from the side under a wide roof: a crate wholly in the roof's shadow is drawn
// without the sun at all, and looks as it does with no sun in the sky.
TEST_F(DesktopTest, AnObjectWhollyInStillShadowIsShadedWithoutTheSunAndLooksTheSame) {
    open(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 1, -4]}, "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Sun", "transform": {"rotation": [60, 0, 0]}, "components": [{"type": "Light", "kind": "Directional"}]},
        {"name": "Floor", "components": [{"type": "MeshRenderer", "shape": "Plane", "size": [20, 1, 20], "color": "#ffffff"}]},
        {"name": "Roof", "transform": {"position": [0, 2.2, 0]},
         "components": [{"type": "MeshRenderer", "size": [6, 0.2, 6], "color": "#ffffff"}]},
        {"name": "Crate", "transform": {"position": [0, 0.5, 1.5]},
         "components": [{"type": "MeshRenderer", "size": [1, 1, 1], "color": "#ffffff"}]}
    ]})");
    auto crate = [&] { return shot().pixel(160, 140); };
    const Color shaded = crate();
    EXPECT_EQ(client->stats().sunHiddenDraws, 1);
    EXPECT_EQ(client->stats().shadowedDraws, 2);  // the floor and the roof, each in part
    Light* sun = obj("Sun").getComponent<Light>();
    sun->intensity = 0;
    const Color sunless = crate();
    EXPECT_NEAR(shaded.r, sunless.r, 1.5f / 255);
    EXPECT_NEAR(shaded.g, sunless.g, 1.5f / 255);
    EXPECT_NEAR(shaded.b, sunless.b, 1.5f / 255);
    sun->intensity = 1;

    // The roof taken away, the crate has the sun again in the same frame.
    obj("Roof").transform().setPosition({0, 2.2, 20});
    EXPECT_GT(brightness(crate()), brightness(shaded) + 0.1f);
    EXPECT_EQ(client->stats().sunHiddenDraws, 0);
}

// A box turned an eighth round, the sun low on its left: its left face is lit, its right
// face is turned away and drawn apart without the sun, looking as with no sun at all. (In
// a window large enough for the box to be worth a draw more.) At medium the box is drawn
// cut fine, for its lamps per vertex, and the cut form is split the same way.
class SunAway : public DesktopTest, public ::testing::WithParamInterface<RenderQuality> {};

TEST_P(SunAway, TheFacesTurnedFromTheSunAreDrawnWithoutItAndLookTheSame) {
    open(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 1, -4]}, "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Sun", "transform": {"rotation": [45, 90, 0]}, "components": [{"type": "Light", "kind": "Directional"}]},
        {"name": "Floor", "components": [{"type": "MeshRenderer", "shape": "Plane", "size": [20, 1, 20], "color": "#ffffff"}]},
        {"name": "Box", "transform": {"position": [0, 1, 1.5], "rotation": [0, 45, 0]},
         "components": [{"type": "MeshRenderer", "size": [2, 2, 2], "material": "oak"}]}
    ]})",
         640, 480);
    client->setQuality(GetParam());
    auto faces = [&] {
        FrameImage img = shot();
        return std::pair{img.pixel(275, 240), img.pixel(365, 240)};
    };
    const auto [lit, turned] = faces();
    EXPECT_EQ(client->stats().sunAwayDraws, 1);
    EXPECT_EQ(client->stats().drawCalls, 3);  // the floor, and the box in two parts
    EXPECT_EQ(client->stats().shadowedDraws, 2);  // the floor and the box's sunny side
    Light* sun = obj("Sun").getComponent<Light>();
    sun->intensity = 0;
    const auto [litSunless, turnedSunless] = faces();
    EXPECT_GT(brightness(lit), brightness(litSunless) + 0.1f);
    EXPECT_NEAR(turned.r, turnedSunless.r, 1.5f / 255);
    EXPECT_NEAR(turned.g, turnedSunless.g, 1.5f / 255);
    EXPECT_NEAR(turned.b, turnedSunless.b, 1.5f / 255);
}

INSTANTIATE_TEST_SUITE_P(Desktop, SunAway, ::testing::Values(RenderQuality::High, RenderQuality::Medium),
                         [](const auto& p) { return std::string(renderQualityName(p.param)); });

// Lamps behind a wall reach it, but light only its far side: the near face is drawn
// without them and looks as it does with them switched off.
TEST_F(DesktopTest, LampsBehindAWallAreLeftOutOfItsNearFace) {
    std::string scene = R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Dim", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.05}]},
        {"name": "Wall", "transform": {"position": [0, 0, 3], "rotation": [0, 20, 0], "scale": [1.5, 1, 1]},
         "components": [{"type": "MeshRenderer", "size": [3, 4, 0.1], "material": "oak"}]},
        {"name": "Front", "transform": {"position": [0.5, 0.5, 1.5]},
         "components": [{"type": "Light", "kind": "Point", "range": 4, "intensity": 0.6}]})";
    for (int i = 0; i < 3; ++i)
        scene += R"(, {"name": "Behind)" + std::to_string(i) + R"(", "transform": {"position": [)" + std::to_string(-1 + i) +
                 R"(, 0, 4]}, "components": [{"type": "Light", "kind": "Point", "range": 4, "intensity": 0.6}]})";
    open(scene + "]}");
    const Color lit = shot().pixel(160, 120);
    // In two runs: the near face with the front lamp, the rest (out of sight) with all four.
    EXPECT_EQ(client->stats().drawCalls, 2);
    EXPECT_EQ(client->stats().lightsUsed, 5);
    for (int i = 0; i < 3; ++i) obj("Behind" + std::to_string(i)).setActive(false);
    const Color alone = shot().pixel(160, 120);
    EXPECT_EQ(client->stats().lightsUsed, 1);
    EXPECT_NEAR(lit.r, alone.r, 1.5f / 255);
    EXPECT_NEAR(lit.g, alone.g, 1.5f / 255);
    EXPECT_NEAR(lit.b, alone.b, 1.5f / 255);
    obj("Front").setActive(false);
    EXPECT_GT(brightness(alone), brightness(shot().pixel(160, 120)) + 0.05f);
}

// Lamps cast no shadows: a lamp beyond a wall must not light what stands on this side of
// it. The wall stands at the right, between a white ball ahead and a lamp further right.
TEST_F(DesktopTest, ALampBehindAWallLightsNothingOnThisSideOfIt) {
    open(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Dim", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.05}]},
        {"name": "Ball", "transform": {"position": [0, 0, 4]},
         "components": [{"type": "MeshRenderer", "shape": "Sphere", "size": [2, 2, 2], "color": "#ffffff"}]},
        {"name": "Wall", "transform": {"position": [1.6, 0, 3.5]},
         "components": [{"type": "MeshRenderer", "size": [0.1, 3, 4], "color": "#808080"}]},
        {"name": "Lamp", "transform": {"position": [3, 0, 2.5]},
         "components": [{"type": "Light", "kind": "Point", "range": 6, "intensity": 1}]}]})");
    // The ball's side towards the lamp, along the middle row.
    auto ballLight = [&] {
        FrameImage img = shot();
        float sum = 0;
        for (int x = 160; x < 200; ++x) sum += brightness(img.pixel(x, 120));
        return sum / 40;
    };
    const float walled = ballLight();
    EXPECT_EQ(client->stats().lampsWalledOff, 1);
    obj("Lamp").setActive(false);
    EXPECT_NEAR(walled, ballLight(), 1.0f / 255);
    obj("Lamp").setActive(true);
    obj("Wall").setActive(false);
    EXPECT_GT(ballLight(), walled + 0.1f);
}

// A dark scene with a white wall, size metres square, z metres ahead of the camera; the
// objects that follow are added with ", {...}" and the text closed with "]}".
std::string wallAhead(float z, float size) {
    const std::string zs = std::to_string(z), ss = std::to_string(size);
    return R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Dim", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.05}]},
        {"name": "Wall", "transform": {"position": [0, 0, )" + zs + R"(]},
         "components": [{"type": "MeshRenderer", "size": [)" + ss + ", " + ss + R"(, 0.1], "color": "#ffffff"}]})";
}

// A point lamp at (x, 0, z), to follow wallAhead.
std::string lampAt(const std::string& name, float x, float z, float range, float intensity) {
    return R"(, {"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
           R"(]}, "components": [{"type": "Light", "kind": "Point", "range": )" + std::to_string(range) +
           R"(, "intensity": )" + std::to_string(intensity) + "}]}";
}

// Lamps lit per vertex need a wall cut into small triangles only on the faces they light:
// with a lamp behind it as well, the wall's far face is cut too, and its near face looks
// the same either way.
TEST_F(DesktopTest, AtLowOnlyTheFacesALampLightsAreCut) {
    open(wallAhead(3, 5) + lampAt("Front", 0.5f, 2, 5, 0.8f) + lampAt("Behind", 0, 4, 5, 0.8f) + "]}");
    client->setQuality(RenderQuality::Low);
    const Color both = shot().pixel(160, 120);
    const int cutBoth = client->stats().triangles;
    obj("Behind").setActive(false);
    const Color front = shot().pixel(160, 120);
    const int cutFront = client->stats().triangles;
    EXPECT_GT(cutFront, 12);  // the near face is cut
    EXPECT_LT(cutFront, cutBoth);
    EXPECT_TRUE(near(both, front, 1.0f / 255)) << brightness(both) << " " << brightness(front);
}

// A lamp's pool on a face is as wide as the lamp stands off it: far off, the face is cut
// into cells twice as large, and the pool still shows brightest in front of the lamp.
TEST_F(DesktopTest, AtLowAFaceFarFromItsLampIsCutBroadlyAndKeepsItsPool) {
    open(wallAhead(6, 9) + lampAt("Lamp", 0, 5, 8, 0.8f) + "]}");
    client->setQuality(RenderQuality::Low);
    auto cutWithPool = [&](float z) {
        obj("Lamp").transform().setPosition({0, 0, z});
        FrameImage img = shot();
        const float middle = brightness(img.pixel(160, 120)), side = brightness(img.pixel(40, 120));
        EXPECT_GT(middle, side + 0.05f) << "lamp at " << z;
        return client->stats().triangles;
    };
    const int closeCut = cutWithPool(5);  // a metre off the wall
    const int farCut = cutWithPool(2.5f);
    EXPECT_GT(farCut, 12);  // still cut
    EXPECT_LT(farCut * 2, closeCut);
}

// A white wall 3 m ahead, lit by a row of lamps at distance z from the camera.
std::string lampWall(int lamps, float range, float z) {
    std::string s = wallAhead(3, 4);
    for (int i = 0; i < lamps; ++i) s += lampAt("Lamp" + std::to_string(i), -1.5f + 0.4f * static_cast<float>(i), z, range, 0.3f);
    return s + "]}";
}

struct LampCase {
    const char* name;
    RenderQuality quality;
    int lamps;
    float range;
    float z;         // of the lamps: -6 is well beyond reach of the wall
    int lightsUsed;  // lamps shaded on the wall
};

class LampCulling : public DesktopTest, public ::testing::WithParamInterface<LampCase> {};

// Each object is shaded with the lamps that reach it, as many as the quality allows;
// lamps out of reach add nothing, and a lamp over the quality's count is left out.
TEST_P(LampCulling, AnObjectIsShadedByTheLampsThatReachItUpToTheQualitysCount) {
    const LampCase& c = GetParam();
    open(lampWall(c.lamps, c.range, c.z));
    client->setQuality(c.quality);
    float lit = brightness(shot().pixel(160, 120));
    EXPECT_EQ(client->stats().lightsUsed, c.lightsUsed);
    for (int i = 0; i < c.lamps; ++i) obj("Lamp" + std::to_string(i)).setActive(false);
    float dark = brightness(shot().pixel(160, 120));
    if (c.lightsUsed > 0) {
        EXPECT_GT(lit, dark + 0.1f);
    } else {
        EXPECT_NEAR(lit, dark, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, LampCulling,
                         ::testing::Values(LampCase{"ThreeInReach", RenderQuality::High, 3, 4, 1.5f, 3},
                                           LampCase{"NoneInReach", RenderQuality::High, 3, 1, -6, 0},
                                           // Within reach of the wall's bounding sphere, not of the wall.
                                           LampCase{"BesideTheWallOutOfReach", RenderQuality::High, 1, 1, 0.2f, 0},
                                           LampCase{"NineAtHigh", RenderQuality::High, 9, 4, 1.5f, 8},
                                           LampCase{"NineAtMedium", RenderQuality::Medium, 9, 4, 1.5f, 4},
                                           LampCase{"NineAtLow", RenderQuality::Low, 9, 4, 1.5f, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// A lamp low over a wide floor of two triangles pools its light under it at every
// quality: lit per vertex below high, the floor is cut fine enough for the pool to show.
class LampPool : public DesktopTest, public ::testing::WithParamInterface<RenderQuality> {};

TEST_P(LampPool, ALampPoolsItsLightOnAWideFloorAtEachQuality) {
    open(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 6, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Dim", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.05}]},
        {"name": "Floor", "components": [{"type": "MeshRenderer", "shape": "Plane", "size": [12, 1, 12], "color": "#ffffff"}]},
        {"name": "Lamp", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "Light", "kind": "Point", "range": 2.5, "intensity": 1.2}]}
    ]})");
    client->setQuality(GetParam());
    FrameImage img = shot();
    float under = brightness(img.pixel(160, 120));
    float aside = brightness(img.pixel(160 + 100, 120));  // about 3 m away, out of reach
    EXPECT_GT(under, aside + 0.3f);
    EXPECT_LT(aside, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Desktop, LampPool,
                         ::testing::Values(RenderQuality::Low, RenderQuality::Medium, RenderQuality::High),
                         [](const auto& p) { return std::string(renderQualityName(p.param)); });

// The sun's shadow at each quality: soft at high, plain at medium, none at low, where
// the floor under the block is as bright as the open floor.
struct ShadowCase {
    const char* name;
    RenderQuality quality;
    bool shadowed;
};

class QualityShadows : public DesktopTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(QualityShadows, TheSunCastsShadowsAtHighAndMediumOnly) {
    const ShadowCase& c = GetParam();
    open(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 6, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Sun", "transform": {"rotation": [60, 0, 0]}, "components": [{"type": "Light", "kind": "Directional"}]},
        {"name": "Floor", "components": [{"type": "MeshRenderer", "shape": "Plane", "size": [10, 1, 10], "color": "#ffffff"}]},
        {"name": "Block", "transform": {"position": [0, 2, 0]},
         "components": [{"type": "MeshRenderer", "size": [1, 0.2, 1], "color": "#ffffff"}]},
        {"name": "FarAway", "transform": {"position": [0, 0, 80]},
         "components": [{"type": "MeshRenderer", "size": [1, 1, 1], "color": "#ffffff"}]}
    ]})");
    client->setQuality(c.quality);
    FrameImage img = shot();
    float under = brightness(img.pixel(160, 72));
    float open = brightness(img.pixel(160, 200));
    if (c.shadowed) {
        EXPECT_LT(under, open - 0.2f);
    } else {
        EXPECT_NEAR(under, open, 0.05f);
    }
    EXPECT_EQ(client->stats().shadows, c.shadowed);
    // Only what lies in the shadow map's reach samples it: not the box 80 m away.
    EXPECT_EQ(client->stats().shadowedDraws, c.shadowed ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, QualityShadows,
                         ::testing::Values(ShadowCase{"High", RenderQuality::High, true},
                                           ShadowCase{"Medium", RenderQuality::Medium, true},
                                           ShadowCase{"Low", RenderQuality::Low, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DesktopTest, TheQualityChosenIsKeptInTheStoreAndReadAtTheNextStart) {
    world->provide<Store>(std::make_unique<MemoryStore>());
    open(kRedBox);
    EXPECT_EQ(client->quality(), RenderQuality::High);
    client->setQuality(RenderQuality::Low);
    client->setDynamicResolution(true);
    EXPECT_TRUE(reddish(shot().pixel(160, 120)));
    client.reset();
    openWindow(320, 240);
    EXPECT_EQ(client->quality(), RenderQuality::Low);
    EXPECT_TRUE(client->dynamicResolution());
    EXPECT_TRUE(reddish(shot().pixel(160, 120)));
    EXPECT_EQ(Store::of(*world).getString("graphicsQuality"), "low");
    // A stored value this build does not know leaves the default.
    Store::of(*world).setString("graphicsQuality", "ultra");
    client.reset();
    openWindow(320, 240);
    EXPECT_EQ(client->quality(), RenderQuality::High);
}

TEST_F(DesktopTest, TheConstantColourFrameShowsEachObjectInItsPlainColourUnlit) {
    open(kRedBox);
    client->setConstantColour(true);
    FrameImage img = shot();
    EXPECT_TRUE(near(img.pixel(160, 120), colors::red, 0.01f));
    EXPECT_FALSE(client->stats().shadows);
    client->setConstantColour(false);
    EXPECT_FALSE(near(shot().pixel(160, 120), colors::red, 0.01f));  // lit again: the sun shades its face
}

}  // namespace
}  // namespace hh::test
