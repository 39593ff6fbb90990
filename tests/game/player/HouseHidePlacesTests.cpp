// Every hiding place of the house (assets/scenes/DemonRealm.json and its basement) as a
// player meets it: Mother's stand in front of it is on the walkable floor and reached
// from the player's room, and a player walking from that stand straight into the place
// is hidden there, and visible again once he walks back out.

#include "game/player/HidePlace.h"
#include "game/player/PlayerController.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/store/Store.h"
#include "tests/support/HouseWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace hh::game::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class HouseHidePlaces : public hh::test::HouseWorld {
protected:
    void SetUp() override {
        loadHouse({"Mother", "Father", "Baby"});  // alone in the house: nobody sees, hears or catches him
        player = world.findObjectOfType<PlayerController>();
        ASSERT_NE(player, nullptr);
    }

    // Walks the player straight toward `to` for at most `seconds`, until `done` holds.
    template <class Done>
    bool walkToward(const Vec3& to, float seconds, Done done) {
        Input& input = Input::of(world);
        for (float t = 0; t < seconds; t += kStep) {
            Vec3 flat = to - player->transform().position();
            flat.y = 0;
            if (glm::length(flat) > 1e-3f) player->transform().setRotation(lookRotation(glm::normalize(flat)));
            input.setAxis("Vertical", 1);
            world.step(kStep);
            if (done()) break;
        }
        input.setAxis("Vertical", 0);
        world.step(kStep);
        return done();
    }

    PlayerController* player = nullptr;
};

TEST_F(HouseHidePlaces, EveryPlaceIsReachedEnteredAndLeft) {
    NavMeshWorld& nav = NavMeshWorld::of(world);
    const Vec3 room = player->transform().position();
    auto roomFloor = nav.samplePosition(room - Vec3(0, 0.9f, 0), 0.3f);
    ASSERT_TRUE(roomFloor);
    const float overFloor = room.y - roomFloor->y;  // the player's origin over the walkable floor
    auto places = world.findObjectsOfType<HidePlace>();
    ASSERT_GE(places.size(), 7u) << "the bedrooms', the cellar's, the kitchen's, the storeroom's and the hall's";
    for (HidePlace* place : places) {
        const std::string name = place->object().path();
        SCOPED_TRACE(name);
        Object* stand = place->enemyPosition.get();
        ASSERT_NE(stand, nullptr);
        // Her stand is at the height of her origin, 0.9 m over the floor.
        auto standOnFloor = nav.samplePosition(stand->transform().position() - Vec3(0, 0.9f, 0), 0.3f);
        ASSERT_TRUE(standOnFloor) << "her stand is off the walkable floor";
        NavPath path = nav.calculatePath(room, *standOnFloor);
        EXPECT_EQ(path.status, NavPathStatus::Complete) << "no walk from the player's room to her stand";

        // From her stand, straight in: the front is open.
        const Vec3 from = *standOnFloor + Vec3(0, overFloor, 0);
        player->transform().setPosition(from);
        world.step(kStep);
        ASSERT_FALSE(player->hidePlace);
        const Vec3 inside = place->transform().position();
        EXPECT_TRUE(walkToward(inside, 4.0f, [&] { return player->hidePlace.get() == place; }))
            << "walking in from her stand does not hide the player";
        // And back out to the stand: hidden no more.
        EXPECT_TRUE(walkToward(from, 4.0f, [&] { return !player->hidePlace; })) << "walking out leaves him hidden";
    }
}

}  // namespace
}  // namespace hh::game::test
