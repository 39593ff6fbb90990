// The dressed house as shipped. The furniture is drawn by generated models while it
// collides as boxes: each look must stay within its box (a model turned the wrong way
// would stand in the room where nothing stops the player, and leave its box invisible),
// and every place a quest item may lie must be a visible top face of what it rests on,
// not air above a lower model nor the inside of a higher one.

#include "game/player/Item.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace hh::game::test {
namespace {

struct Triangle {
    Vec3 a, b, c;
};

// The front faces of a renderer's geometry in world space.
std::vector<Triangle> worldTriangles(const MeshRenderer& r) {
    std::vector<Triangle> out;
    auto m = r.geometry();
    if (!m) return out;
    const Transform& t = r.transform();
    for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3)
        out.push_back({t.transformPoint(m->vertices[m->indices[i]]), t.transformPoint(m->vertices[m->indices[i + 1]]),
                       t.transformPoint(m->vertices[m->indices[i + 2]])});
    return out;
}

// Whether p lies over the triangle seen from above (in x, z).
bool over(const Triangle& tri, const Vec3& p) {
    auto side = [](Vec3 u, Vec3 v, Vec3 q) { return (v.x - u.x) * (q.z - u.z) - (v.z - u.z) * (q.x - u.x); };
    float d1 = side(tri.a, tri.b, p), d2 = side(tri.b, tri.c, p), d3 = side(tri.c, tri.a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

class DressedHouse : public ::testing::Test {
protected:
    void SetUp() override {
        world.provide<Store>(std::make_unique<MemoryStore>());
        world.scenes().loadBuildList();
        ASSERT_TRUE(world.scenes().loadNow("DemonRealm"));
        furniture = world.find("House/Furniture");
        ASSERT_NE(furniture, nullptr);
    }
    World world;
    Object* furniture = nullptr;
};

TEST_F(DressedHouse, EveryLookStaysInTheBoxItCollidesWith) {
    int looks = 0;
    for (Transform* child : furniture->transform().children()) {
        Object& piece = child->object();
        auto* box = piece.getComponent<BoxCollider>();
        if (!box) continue;
        SCOPED_TRACE(piece.path());
        Vec3 half = box->size * 0.5f;
        Vec3 lo(1e9f), hi(-1e9f);
        for (auto* r : piece.getComponentsInChildren<MeshRenderer>(true))
            if (&r->object() != &piece)  // a box drawn as itself is its collider's size anyway
            for (auto& tri : worldTriangles(*r))
                for (Vec3 p : {tri.a, tri.b, tri.c}) {
                    Vec3 local = piece.transform().inverseTransformPoint(p) - box->center;
                    lo = glm::min(lo, local);
                    hi = glm::max(hi, local);
                }
        if (lo.x > hi.x) continue;  // drawn by its own box
        ++looks;
        // Handles and rims may stand a little proud; taps and pillows rise over the top.
        EXPECT_GE(lo.x, -half.x - 0.05f);
        EXPECT_GE(lo.z, -half.z - 0.05f);
        EXPECT_LE(hi.x, half.x + 0.05f);
        EXPECT_LE(hi.z, half.z + 0.05f);
        EXPECT_GE(lo.y, -half.y - 0.01f);
        EXPECT_LE(hi.y, half.y + 0.3f);
        // And it fills its box: no look shrunk to a corner of it.
        EXPECT_GT(hi.x - lo.x, box->size.x * 0.8f);
        EXPECT_GT(hi.z - lo.z, box->size.z * 0.8f);
    }
    EXPECT_GT(looks, 15);
}

TEST_F(DressedHouse, QuestItemsLieOnAVisibleTopFace) {
    std::vector<Triangle> tops;
    for (auto* r : furniture->getComponentsInChildren<MeshRenderer>(true))
        for (auto& tri : worldTriangles(*r))
            if (glm::cross(tri.b - tri.a, tri.c - tri.a).y > 0 &&
                glm::normalize(glm::cross(tri.b - tri.a, tri.c - tri.a)).y > 0.99f)
                tops.push_back(tri);
    Object* items = world.find("House/Items");
    ASSERT_NE(items, nullptr);
    int checked = 0;
    for (auto* item : items->getComponentsInChildren<Item>(true)) {
        Object& o = item->object();
        // Only the places on furniture: the floor and the basement's bench are not this house's looks.
        bool onFurniture = false;
        Vec3 at = o.transform().position();
        for (Transform* child : furniture->transform().children())
            if (auto* box = child->object().getComponent<BoxCollider>()) {
                Vec3 local = child->inverseTransformPoint(at) - box->center;
                Vec3 half = box->size * 0.5f;
                if (std::fabs(local.x) < half.x && std::fabs(local.z) < half.z && local.y > 0 && local.y < half.y + 0.1f)
                    onFurniture = true;
            }
        if (!onFurniture) continue;
        SCOPED_TRACE(o.path());
        auto* look = o.getComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr);
        float bottom = at.y - look->size.y * 0.5f, top = at.y + look->size.y * 0.5f;
        // The highest top face under the item that it reaches is the one it lies on: at
        // its bottom, or holding its lower half at most (a low pot sits a little in a box).
        float below = -1e9f;
        for (auto& tri : tops)
            if (over(tri, at)) {
                float y = std::max({tri.a.y, tri.b.y, tri.c.y});
                if (y <= top) below = std::max(below, y);
            }
        EXPECT_GE(below, bottom - 0.015f);
        EXPECT_LE(below, at.y);
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace hh::game::test
