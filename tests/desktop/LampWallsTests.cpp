// Which walls hide an object from a lamp, and which meshes can stand as walls.

#include "platform/core/MeshData.h"
#include "platform/desktop/LampWalls.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace hh::test {
namespace {

// A wall 4 m wide, 2.6 m high and 0.15 m thick across z, standing at z = 0, placed by
// turn and scale about its centre; a lamp at z = -2 and a box on the far side.
Mat4 placed(const Vec3& at, float yawDegrees = 0, const Vec3& scale = Vec3(1)) {
    return glm::scale(glm::rotate(glm::translate(Mat4(1), at), glm::radians(yawDegrees), Vec3(0, 1, 0)), scale);
}
const Vec3 kWallLo(-2, -1.3f, -0.075f), kWallHi(2, 1.3f, 0.075f);

struct HideCase {
    const char* name;
    Mat4 wall;
    Vec3 lamp, boxCentre, boxHalf;
    bool hidden;
};

class LampWallsHide : public ::testing::TestWithParam<HideCase> {};

TEST_P(LampWallsHide, AWallHidesABoxOnlyWhenEveryLineFromTheLampCrossesIt) {
    const HideCase& c = GetParam();
    LampWalls walls;
    walls.begin();
    ASSERT_TRUE(walls.addWall(c.wall, kWallLo, kWallHi, &c));
    walls.setLamps({{c.lamp, 10.0f}});
    EXPECT_EQ(walls.hides(0, c.boxCentre, c.boxHalf, nullptr), c.hidden);
}

const Vec3 kSmall(0.3f);
INSTANTIATE_TEST_SUITE_P(
    Cases, LampWallsHide,
    ::testing::Values(HideCase{"BehindIt", placed(Vec3(0)), {0, 0, -2}, {0, 0, 1}, kSmall, true},
                      HideCase{"OnTheLampsSide", placed(Vec3(0)), {0, 0, -2}, {0, 0, -1}, kSmall, false},
                      // Seen past the wall's edge: some lines miss it.
                      HideCase{"PastItsEdge", placed(Vec3(0)), {0, 0, -2}, {2.5f, 0, 1}, kSmall, false},
                      HideCase{"PartlyPastItsEdge", placed(Vec3(0)), {0, 0, -2}, {2.0f, 0, 0.5f}, kSmall, false},
                      // Its box reaches into the wall's middle: not wholly beyond it.
                      HideCase{"StraddlingIt", placed(Vec3(0)), {0, 0, -2}, {0, 0, 0.2f}, kSmall, false},
                      HideCase{"BeyondItButHigher", placed(Vec3(0)), {0, 0, -2}, {0, 5, 1}, kSmall, false},
                      // A lamp set into the wall lights both sides.
                      HideCase{"LampInTheWall", placed(Vec3(0)), {0, 0, 0.05f}, {0, 0, 1}, kSmall, false},
                      // Turned a quarter round, the wall runs along z at x = 3.
                      HideCase{"TurnedWall", placed(Vec3(3, 0, 0), 90), {1, 0, 0}, {4.5f, 0, 0.5f}, kSmall, true},
                      HideCase{"TurnedWallSameSide", placed(Vec3(3, 0, 0), 90), {1, 0, 0}, {2, 0, 0.5f}, kSmall, false},
                      // Scaled to half its width, the box's edge shows past it.
                      HideCase{"NarrowedWall", placed(Vec3(0), 0, {0.5f, 1, 1}), {0, 0, -2}, {1.5f, 0, 1}, kSmall, false},
                      HideCase{"MirroredWall", placed(Vec3(0), 0, {-1, 1, 1}), {0, 0, -2}, {0, 0, 1}, kSmall, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LampWalls, SmallBoxesAreNoWallsAndAWallDoesNotHideItself) {
    LampWalls walls;
    walls.begin();
    EXPECT_FALSE(walls.addWall(placed(Vec3(0)), Vec3(-0.4f, -1.3f, -0.075f), Vec3(0.4f, 1.3f, 0.075f), nullptr));
    int self = 0;
    EXPECT_TRUE(walls.addWall(placed(Vec3(0)), kWallLo, kWallHi, &self));
    walls.setLamps({{{0, 0, -2}, 10.0f}});
    EXPECT_EQ(walls.walls(), 1u);
    EXPECT_FALSE(walls.hides(0, {0, 0, 1}, kSmall, &self));
    EXPECT_TRUE(walls.hides(0, {0, 0, 1}, kSmall, nullptr));
    EXPECT_FALSE(walls.hides(1, {0, 0, 1}, kSmall, nullptr));  // no such lamp
}

TEST(LampWalls, AnswersAreKeptWhileNothingMovesAndDroppedWhenSomethingDoes) {
    LampWalls walls;
    const int box = 0;
    auto frame = [&](const Mat4& wall, const Vec3& lamp, const Vec3& boxAt) {
        walls.begin();
        walls.addWall(wall, kWallLo, kWallHi, nullptr);
        walls.setLamps({{lamp, 10.0f}});
        return walls.hides(0, boxAt, kSmall, &box);
    };
    EXPECT_TRUE(frame(placed(Vec3(0)), {0, 0, -2}, {0, 0, 1}));
    EXPECT_EQ(walls.tests(), 1);
    EXPECT_TRUE(frame(placed(Vec3(0)), {0, 0, -2}, {0, 0, 1}));
    EXPECT_EQ(walls.tests(), 0);
    // The wall slides away, the lamp moves round it, the box steps out from behind it.
    EXPECT_FALSE(frame(placed(Vec3(5, 0, 0)), {0, 0, -2}, {0, 0, 1}));
    EXPECT_TRUE(frame(placed(Vec3(0)), {0, 0, -2}, {0, 0, 1}));
    EXPECT_FALSE(frame(placed(Vec3(0)), {0, 0, 2}, {0, 0, 1}));
    EXPECT_FALSE(frame(placed(Vec3(0)), {0, 0, -2}, {0, 0, -1}));
}

TEST(LampWalls, OnlyAClosedMeshThatFillsItsBoxIsASolidBox) {
    const MeshData box = MeshData::box({4, 2.6f, 0.15f});
    EXPECT_TRUE(LampWalls::fillsItsBox(box.vertices, box.indices));
    std::vector<Vec3> moved = box.vertices;
    for (Vec3& p : moved) p += Vec3(10, -3, 7);
    EXPECT_TRUE(LampWalls::fillsItsBox(moved, box.indices));
    // Without its last face (two triangles) the box is open.
    std::vector<std::uint32_t> open(box.indices.begin(), box.indices.end() - 6);
    EXPECT_FALSE(LampWalls::fillsItsBox(box.vertices, open));
    for (const MeshData& m : {MeshData::sphere(1), MeshData::cylinder(0.5f, 2), MeshData::capsule(0.5f, 2)})
        EXPECT_FALSE(LampWalls::fillsItsBox(m.vertices, m.indices));
    const MeshData plane = MeshData::plane({4, 4});
    EXPECT_FALSE(LampWalls::fillsItsBox(plane.vertices, plane.indices));
    std::vector<std::uint32_t> wrong = box.indices;
    wrong.back() = 1000;
    EXPECT_FALSE(LampWalls::fillsItsBox(box.vertices, wrong));
}

}  // namespace
}  // namespace hh::test
