/*
 * Checks where an off-screen marker is put and when it is drawn. The static place() is tried first
 * with fixed points, as a plain calculation from camera, point, aspect ratio and margin. The later
 * cases let world steps drive the component and read the result from placement() or from the
 * labels it draws. A moved object needs a step before its placement changes, while disabling the
 * marker shows at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/OffscreenIndicator.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

namespace hh::game {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// A camera at the origin looking along +Z, and a marked cup.
class Marker : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [
            {"name": "Eyes", "components": [{"type": "Camera", "fieldOfView": 60}]},
            {"name": "Cup", "transform": {"position": [0, 0, 10]},
             "components": [{"type": "OffscreenIndicator", "offset": [0, 0.5, 0]}]}
        ]})",
                                                "marker.json", LoadMode::Single, &errors))
            << errors.front();
        // One step gives the marker its first placement, which some cases read straight away.
        world.step(kStep);
        cup = world.scenes().activeScene()->find("Cup");
        marker = cup->getComponent<OffscreenIndicator>();
        camera = world.scenes().activeScene()->find("Eyes")->getComponent<Camera>();
    }
    World world{WorldConfig{HH_TEST_DATA}};
    Object* cup = nullptr;
    OffscreenIndicator* marker = nullptr;
    Camera* camera = nullptr;
};

TEST_F(Marker, PlacesABoxOnScreenAndAnArrowAtTheEdgeTowardTheObject) {
    struct Case {
        Vec3 point;
        MarkerShape shape;
        Vec2 viewport;
        float angle;
    };
    // Viewport coordinates run from 0 to 1 with y upward, and the margin of 0.05 keeps arrows on
    // the frame between 0.05 and 0.95. Angles are in degrees, counter-clockwise from the right: 0
    // right, 90 up, 180 left, -90 down. In the last row the 45 degree line meets the top first,
    // 0.45 of the height above the centre; the same length is 0.45 / (16/9) = 0.253 of the width,
    // so x is 0.753.
    const Case cases[] = {
        {{0, 0, 10}, MarkerShape::Box, {0.5f, 0.5f}, 0},
        {{100, 0, 10}, MarkerShape::Arrow, {0.95f, 0.5f}, 0},     // far right
        {{0, 100, 10}, MarkerShape::Arrow, {0.5f, 0.95f}, 90},    // far above
        {{-100, 0, 10}, MarkerShape::Arrow, {0.05f, 0.5f}, 180},  // far left
        {{0, 0, -10}, MarkerShape::Arrow, {0.5f, 0.05f}, -90},    // straight behind: down
        {{-3, 0, -10}, MarkerShape::Arrow, {0.05f, 0.5f}, 180},   // behind on the left stays left
        {{100, 100, 10}, MarkerShape::Arrow, {0.5f + 0.45f / (16.0f / 9.0f), 0.95f}, 45},
    };
    for (const auto& c : cases) {
        auto p = OffscreenIndicator::place(*camera, c.point, 16.0f / 9.0f, 0.05f);
        EXPECT_EQ(p.shape, c.shape) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_NEAR(p.viewport.x, c.viewport.x, 1e-3f) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_NEAR(p.viewport.y, c.viewport.y, 1e-3f) << c.point.x << "," << c.point.y << "," << c.point.z;
        // The angle is compared for arrows only; a box has no direction to point in.
        if (c.shape == MarkerShape::Arrow) {
            EXPECT_NEAR(p.angle, c.angle, 0.1f);
        }
        // The camera sits at the origin, so the distance is the length of the point itself, also
        // for points behind it.
        EXPECT_NEAR(p.distance, glm::length(c.point), 1e-3f);
    }
}

TEST_F(Marker, FollowsItsObjectWhileEnabledAndDropsOutWhenDisabled) {
    EXPECT_TRUE(marker->visible());
    EXPECT_EQ(marker->placement().shape, MarkerShape::Box);
    EXPECT_GT(marker->placement().viewport.y, 0.5f);  // the marked point is above the cup's origin

    cup->transform().setPosition({0, 0, -5});
    world.step(kStep);
    EXPECT_EQ(marker->placement().shape, MarkerShape::Arrow);

    // Disabling clears the placement without waiting for another step.
    marker->setEnabled(false);
    EXPECT_FALSE(marker->visible());
    EXPECT_EQ(marker->placement().shape, MarkerShape::None);
    // The marker is enabled again but its object is off: both have to be on for it to be visible.
    marker->setEnabled(true);
    cup->setActive(false);
    EXPECT_FALSE(marker->visible());
}

TEST_F(Marker, WithoutACameraItIsVisibleButHasNoPlace) {
    // Visibility depends on the marker and its object alone. Without an active camera there is
    // just no place to compute, so the shape is None.
    camera->object().setActive(false);
    world.step(kStep);
    EXPECT_TRUE(marker->visible());
    EXPECT_EQ(marker->placement().shape, MarkerShape::None);
}

TEST_F(Marker, DrawsItselfInTheLabelPassWhileEnabled) {
    auto glyphs = [&] {
        std::vector<std::string> out;
        for (auto& l : Gui::of(world).labels()) out.push_back(l.text);
        return out;
    };
    world.step(kStep);
    ASSERT_EQ(glyphs().size(), 2u);
    EXPECT_EQ(glyphs()[0], "\u25C6");  // on screen: the diamond over the cup
    // The marked point is 0.5 above the cup, about 10.01 from the camera, and the label shows
    // whole metres.
    EXPECT_EQ(glyphs()[1], "10 m");
    cup->transform().setPosition({0, 0, -10});
    // After the first step the placement is the new one, so the label pass of the second step
    // draws from it whichever of the two comes first within a step.
    world.step(kStep);
    world.step(kStep);
    ASSERT_FALSE(glyphs().empty());
    // Right, up, left and down; the case asks for one of them and leaves the exact direction to
    // the placement test.
    const std::vector<std::string> arrows = {"\u25BA", "\u25B2", "\u25C4", "\u25BC"};
    EXPECT_NE(std::find(arrows.begin(), arrows.end(), glyphs()[0]), arrows.end());  // behind: an edge arrow
    marker->setEnabled(false);
    world.step(kStep);
    EXPECT_TRUE(glyphs().empty());
}

}  // namespace
}  // namespace hh::game
