// The bake and the queries: what the mesh covers, nearest points, paths, random points,
// and when the mesh is baked again.

#include "tests/platform/nav/NavFixture.h"

#include "platform/core/Scene.h"

namespace hh::test {
namespace {

// Each test loads its own scene through load(), and nav() then answers from the mesh baked for it.
class NavMesh : public NavTest {};

// The two-room fixture: floor x -5..5, z -2.5..2.5 at y 0, walls around it, and a
// dividing wall at x = 0 with a doorway for z -0.6..0.6.

struct SampleCase {
    const char* what;
    Vec3 point;
    float maxDistance;
    bool found;
};

// Each point is sampled once and a hit is sampled again from where it landed, so a result that is
// only near the mesh fails. The cases turn on the distance: from z -3.2 the mesh edge at about z
// -2.2 is 1.0 away, inside the limit of 1.5, while from z -6 it is 3.8 away and the limit is 1.0.
TEST_F(NavMesh, NearestPointIsOnTheMeshWithinTheDistanceOrNothing) {
    load(fixture("two_rooms.json"));
    const SampleCase cases[] = {
        {"above the floor", {-3, 1, -1.5f}, 1.5f, true},
        {"on the floor", {2, 0, 1}, 0.2f, true},
        {"too high above the floor", {-3, 5, -1.5f}, 1.0f, false},
        {"inside the dividing wall", {0, 0, -1.5f}, 1.0f, true},
        {"outside the house, near", {-3, 0, -3.2f}, 1.5f, true},
        {"outside the house, far", {-3, 0, -6}, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = nav().samplePosition(c.point, c.maxDistance);
        // Fatal, so the dereferences below run only when a point was expected and came back.
        ASSERT_EQ(p.has_value(), c.found);
        // An expected miss has no point to check further.
        if (!p) continue;
        EXPECT_LE(distance(*p, c.point), c.maxDistance + 1e-4f);
        EXPECT_NEAR(p->y, 0.0f, 0.06f);
        // A point of the mesh is its own nearest point.
        auto again = nav().samplePosition(*p, 0.05f);
        ASSERT_TRUE(again.has_value());
        EXPECT_LT(distance(*again, *p), 0.02f);
        // Nothing on the mesh lies within the agent radius of a wall.
        EXPECT_TRUE(std::abs(p->x) >= 0.35f || std::abs(p->z) <= 0.35f) << p->x << ", " << p->z;
        // The mesh edge lies at 2.5 - 0.3 = 2.2, which leaves 0.05 of slack for the cell grid.
        EXPECT_LE(std::abs(p->z), 2.5f - 0.25f);
    }
}

TEST_F(NavMesh, MeshCoversTheFloorOfBothRoomsLessTheAgentRadius) {
    load(fixture("two_rooms.json"));
    // A flat list with three vertices to a triangle and no index buffer, hence the check that the
    // size divides by three.
    std::vector<Vec3> tris = nav().debugTriangles();
    ASSERT_FALSE(tris.empty());
    ASSERT_EQ(tris.size() % 3, 0u);
    float area = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        // Half the length of the cross product is the triangle's area whichever way it winds. The
        // sum should come near 2 * 18.92 + 0.48 = 38.32, so a lost room (about 19) or triangles
        // listed twice fall well outside the tolerance of 2.
        area += glm::length(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i])) / 2;
        for (size_t k = i; k < i + 3; ++k) {
            EXPECT_NEAR(tris[k].y, 0.0f, 0.1f);  // no wall tops
            // The inner wall faces are at 5 and 2.5, so a radius of 0.3 leaves 4.7 and 2.2; the
            // 0.1 is slack for the grid.
            EXPECT_LE(std::abs(tris[k].x), 4.7f + 0.1f);
            EXPECT_LE(std::abs(tris[k].z), 2.2f + 0.1f);
        }
    }
    // Two rooms of 4.3 x 4.4 m once the radius is kept from the walls, and the doorway.
    EXPECT_NEAR(area, 2 * 4.3f * 4.4f + 0.8f * 0.6f, 2.0f);
}

TEST_F(NavMesh, NearestPointRejectsADistanceThatIsNotPositive) {
    load(fixture("two_rooms.json"));
    LogCapture log;
    // The point lies on open floor, so only the distance can be the reason for the empty answer.
    EXPECT_FALSE(nav().samplePosition({-3, 0, -1.5f}, 0).has_value());
    EXPECT_FALSE(nav().samplePosition({-3, 0, -1.5f}, -1).has_value());
    EXPECT_TRUE(log.contains("samplePosition: the distance must be positive"));
}

struct ObstacleCase {
    const char* what;
    Vec3 size;
    // Height of the box's centre: 0.15 for the low box of height 0.3 puts it on the floor, 2.2 for
    // the shelf leaves its underside at 2.15.
    float centreY;
    bool cut;  // the floor under it is off the mesh
};

TEST_F(NavMesh, ObstaclesCutTheGroundTheyStandOnAndNothingAboveHeadHeight) {
    const ObstacleCase cases[] = {
        {"wardrobe", {2.0f, 2.2f, 2.0f}, 1.1f, true},  // tall and hollow: head room inside it
        {"low box", {1.2f, 0.3f, 1.2f}, 0.15f, true},  // lower than a step
        {"shelf over head height", {1.2f, 0.1f, 1.2f}, 2.2f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(fixture("two_rooms.json"), {boxObject("Prop", {-3, c.centreY, 0}, c.size, "Obstacle")});
        // The search has to reach past the widest footprint: half the wardrobe is 1.0, and with
        // the radius of 0.3 the nearest mesh is 1.3 away.
        auto p = nav().samplePosition({-3, 0, 0}, 2.0f);
        ASSERT_TRUE(p.has_value());
        // The footprints are square and centred on (-3, 0), so the larger of the two offsets less
        // half the side is the distance from the box. A point at x -4.3 beside the wardrobe gives
        // 1.3 - 1.0 = 0.3.
        if (c.cut) {
            // Outside the footprint by at least the agent radius (one cell of slack).
            float out = std::max(std::abs(p->x + 3), std::abs(p->z)) - c.size.x / 2;
            EXPECT_GE(out, 0.3f - 0.1f) << p->x << ", " << p->z;
        } else {
            // Nothing was cut here, so the nearest point is the queried one itself.
            EXPECT_LT(flatDistance(*p, {-3, 0, 0}), 0.05f);
        }
    }
}

TEST_F(NavMesh, AgentRadiusOfTheSceneSettingsKeepsTheMeshFromTheWalls) {
    // The two radii differ by 0.3 and the tolerance below is 0.12, so a mesh that ignored the
    // setting could not pass both rounds.
    for (float radius : {0.3f, 0.6f}) {
        SCOPED_TRACE(radius);
        json doc = fixture("two_rooms.json");
        doc["settings"]["navigation"]["agentRadius"] = radius;
        load(doc);
        EXPECT_FLOAT_EQ(nav().bakeSettings().agentRadius, radius);
        // The point is 0.05 from the wall at x -5, inside the strip kept free, so the answer is
        // the mesh edge: about x -4.7 for 0.3 and x -4.4 for 0.6.
        auto p = nav().samplePosition({-4.95f, 0, 1}, 1.5f);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->x - -5.0f, radius, 0.12f);
    }
}

TEST_F(NavMesh, BadBakeSettingsAreLoggedAndTheDefaultsUsed) {
    json doc = fixture("two_rooms.json");
    // Three kinds of bad value: a number out of range, a text, and 1e39, which fits a double but
    // exceeds the largest float (about 3.4e38).
    doc["settings"]["navigation"] = {{"cellSize", -1}, {"agentSlope", "steep"}, {"agentHeight", 1e39}};
    // Set up before load(), since the messages come from reading the settings there.
    LogCapture log;
    load(doc);
    EXPECT_TRUE(nav().hasMesh());
    EXPECT_TRUE(log.contains("navigation.cellSize must be a number"));
    EXPECT_TRUE(log.contains("navigation.agentSlope must be a number"));
    EXPECT_TRUE(log.contains("navigation.agentHeight must be a number"));
    EXPECT_FLOAT_EQ(nav().bakeSettings().cellSize, NavBakeSettings{}.cellSize);
}

TEST_F(NavMesh, PathGoesThroughTheDoorwayOrEndsWhereTheMeshEnds) {
    // The island's top is at y 0, level with the floor, but it spans x 18 to 22, so no mesh joins
    // it to the house.
    load(fixture("two_rooms.json"), {boxObject("Island", {20, -0.1f, 0}, {4, 0.2f, 4}, "Walkable")});
    NavPath path = nav().calculatePath({-3, 0, -1.5f}, {3, 0, -1.5f});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // The straight line at z -1.5 runs into the dividing wall, so there must be at least one turn
    // between start and end.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(distance(path.corners.front(), {-3, 0, -1.5f}), 0.1f);
    EXPECT_LT(distance(path.corners.back(), {3, 0, -1.5f}), 0.1f);
    bool throughDoor = false;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        Vec3 a = path.corners[i - 1], b = path.corners[i];
        // The ends of this segment lie on opposite sides of the dividing wall, so b.x - a.x is not
        // zero. Interpolating to x = 0 gives the z of the crossing: from (-1, -0.6) to (1, 0) it
        // is -0.6 + 0.6 * 1 / 2 = -0.3, inside the doorway less the radius.
        if ((a.x < 0) != (b.x < 0)) {
            float z = a.z + (b.z - a.z) * (0 - a.x) / (b.x - a.x);
            throughDoor = std::abs(z) < 0.35f;
        }
    }
    EXPECT_TRUE(throughDoor);
    // The direct distance is 6; a bend at (0, -0.3) makes it about 2 * 3.23 = 6.46.
    EXPECT_GT(path.length(), 6.0f);
    EXPECT_LT(path.length(), 8.0f);

    // A goal on the mesh that cannot be reached still yields corners, and the last of them stays
    // inside the house.
    NavPath toIsland = nav().calculatePath({-3, 0, -1.5f}, {20, 0, 0});
    EXPECT_EQ(toIsland.status, NavPathStatus::Partial);
    ASSERT_FALSE(toIsland.corners.empty());
    EXPECT_LT(toIsland.corners.back().x, 5.0f);

    // A start 10 above the floor is on no mesh, which gives no path at all rather than a partial
    // one.
    NavPath offMesh = nav().calculatePath({-3, 10, -1.5f}, {3, 0, -1.5f});
    EXPECT_EQ(offMesh.status, NavPathStatus::Invalid);
    EXPECT_TRUE(offMesh.corners.empty());
}

TEST_F(NavMesh, RandomPointsAreOnTheMeshAndFollowTheWorldSeed) {
    // Seeds the world's generator and takes 20 points, so equal seeds must give equal lists. The
    // check inside is not fatal because a GoogleTest ASSERT needs a function that returns void.
    auto draw = [&](World& w, std::uint64_t seed) {
        w.random().seed(seed);
        std::vector<Vec3> points;
        for (int i = 0; i < 20; ++i) {
            auto p = NavMeshWorld::of(w).randomPoint();
            EXPECT_TRUE(p.has_value());
            if (p) points.push_back(*p);
        }
        return points;
    };
    load(fixture("two_rooms.json"));
    auto first = draw(world, 7);
    for (auto& p : first) {
        auto back = nav().samplePosition(p, 0.05f);
        ASSERT_TRUE(back.has_value());
        EXPECT_LT(distance(*back, p), 0.02f);
    }
    // Compared exactly: after reseeding, the draws must repeat to the last bit.
    EXPECT_EQ(draw(world, 7), first);
    EXPECT_NE(draw(world, 8), first);

    const Vec3 centre{-3, 0, 1};
    for (int i = 0; i < 30; ++i) {
        auto p = nav().randomPointAround(centre, 1.0f);
        ASSERT_TRUE(p.has_value());
        EXPECT_LE(distance(*p, centre), 1.0f + 1e-4f);
    }
    // The centre is far beyond the mesh edge at z 2.2, so a radius of 1 reaches nothing.
    EXPECT_FALSE(nav().randomPointAround({-3, 0, 20}, 1.0f).has_value());
}

TEST_F(NavMesh, AddedSceneIsBakedInAndItsUnloadTakesItOut) {
    load(fixture("two_rooms.json"));
    const Vec3 annex{20, 0, 0};
    // Shows the spot is empty beforehand, so the hit after the additive load can only come from
    // the annex.
    EXPECT_FALSE(nav().samplePosition(annex, 0.5f).has_value());

    json extra = {{"objects", json::array({boxObject("Annex", {20, -0.1f, 0}, {4, 0.2f, 4}, "Walkable")})}};
    Scene* added = load(extra, {}, LoadMode::Additive);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(nav().samplePosition(annex, 0.5f).has_value());
    EXPECT_TRUE(nav().samplePosition({-3, 0, 0}, 0.5f).has_value());

    world.scenes().unloadScene(added->name());
    // The annex is expected to be gone one step after the unload, not at once.
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(nav().samplePosition(annex, 0.5f).has_value());
    EXPECT_TRUE(nav().samplePosition({-3, 0, 0}, 0.5f).has_value());
}

TEST_F(NavMesh, OnlyStaticSolidNavCollidersAreBaked) {
    json doc = fixture("two_rooms.json");
    // All three boxes have the shape and height of the annex that bakes in the test above; each
    // differs from it in one property.
    json trigger = boxObject("Trigger", {20, -0.1f, 0}, {4, 0.2f, 4}, "Walkable");
    trigger["components"][0]["isTrigger"] = true;
    json unmarked = boxObject("Unmarked", {30, -0.1f, 0}, {4, 0.2f, 4}, "None");
    json inactive = boxObject("Inactive", {40, -0.1f, 0}, {4, 0.2f, 4}, "Walkable");
    inactive["active"] = false;
    load(doc, {trigger, unmarked, inactive});
    for (float x : {20.0f, 30.0f, 40.0f}) EXPECT_FALSE(nav().samplePosition({x, 0, 0}, 0.5f).has_value()) << x;
    EXPECT_TRUE(nav().samplePosition({-3, 0, 0}, 0.5f).has_value());
}

TEST_F(NavMesh, SceneWithoutWalkableGeometryHasNoMesh) {
    // An obstacle alone offers no ground, and every query must then give its empty answer instead
    // of failing.
    load(json{{"objects", json::array({boxObject("Crate", {0, 0.5f, 0}, {1, 1, 1}, "Obstacle")})}});
    EXPECT_FALSE(nav().hasMesh());
    EXPECT_EQ(nav().polygonCount(), 0);
    EXPECT_FALSE(nav().samplePosition({0, 0, 0}, 5).has_value());
    EXPECT_FALSE(nav().randomPoint().has_value());
    EXPECT_EQ(nav().calculatePath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
    EXPECT_TRUE(nav().debugTriangles().empty());
}

}  // namespace
}  // namespace hh::test
