// The places where the house's quest items may lie (assets/scenes/DemonRealm.json): each
// copy stands on the surface under it, neither sunk into it nor floating above it.

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "tests/support/HouseWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hh::game::test {
namespace {

class HouseItemSpots : public hh::test::HouseWorld {
protected:
    void SetUp() override { loadHouse({"Mother", "Father", "Baby"}); }
};

TEST_F(HouseItemSpots, EveryCopyRestsOnTheSurfaceBelowIt) {
    struct Group {
        const char* path;
        float halfHeight;  // of the item's look
    };
    const Group groups[] = {{"House/Items/StoreroomKeySpots", 0.015f},
                            {"House/Items/PillsSpots", 0.05f},
                            {"House/Items/MainKeySpots", 0.015f}};
    // The chosen copies are switched off too, so that the casts meet only the furniture.
    std::vector<std::pair<Object*, float>> copies;
    for (const Group& g : groups) {
        Object* group = world.scenes().activeScene()->find(g.path);
        ASSERT_NE(group, nullptr) << g.path;
        for (Transform* spot : group->transform().children())
            for (Transform* item : spot->children()) {
                item->object().setActive(false);
                copies.emplace_back(&item->object(), g.halfHeight);
            }
    }
    ASSERT_GE(copies.size(), 9u);
    constexpr float kAbove = 0.3f;
    for (auto [item, halfHeight] : copies) {
        const Vec3 at = item->transform().position();
        auto hit = Physics::raycast(at + Vec3(0, kAbove, 0), Vec3(0, -1, 0), 2.0f);
        ASSERT_TRUE(hit) << item->path() << ": nothing under it";
        EXPECT_GT(hit->normal.y, 0.9f) << item->path() << " on " << hit->object->path();
        EXPECT_NEAR(at.y - halfHeight, hit->point.y, 0.01f) << item->path() << " on " << hit->object->path();
    }
}

}  // namespace
}  // namespace hh::game::test
