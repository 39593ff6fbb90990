// The doors and lids of hiding places: on a fixture wardrobe, they open as the player
// steps in, shut while he hides, and open again as he leaves; in the shipped house and
// basement, every wardrobe, cupboard and chest has them, they swing as a player walks in
// from where Mother would look, beds have none, and no leaf collides with anything.

#include "game/player/HidePlaceLeaves.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/player/PlayerRoom.h"
#include "tests/support/HouseWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hh::game::test {
namespace {

// Degrees a leaf stands turned from where it was at load.
float turned(const Object& leaf, const Quat& shut) {
    Quat d = glm::inverse(shut) * leaf.transform().localRotation();
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(d.w))));
}

// The player room with one wardrobe in place of its two hiding places: its volume spans
// x -8.5..-7.5, its doors face +x, and the player counts as stepping in up to x = -6.25.
// Body positions (x); the capsule is 0.3 thick each way.
constexpr float kFar = 0;
constexpr float kInFront = -6.8f;
constexpr float kInside = -8;

class WardrobeLeaves : public PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        world.assets().add<AudioClip>("creak", silentClip(0.4f));
        loadScene("player_room", [](nlohmann::json& doc) {
            for (auto& o : doc["objects"])
                if (o["name"] == "HidePlaces") o["children"] = nlohmann::json::parse(R"([
                  {"name": "Wardrobe", "transform": {"position": [-8, 1, 0]},
                   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1.2]},
                                  {"type": "HidePlace", "hidePlaceType": "chest", "enemyPosition": "HidePlaces/Wardrobe/Stand"}],
                   "children": [{"name": "Stand", "transform": {"position": [2, 0, 0]}},
                    {"name": "Leaves",
                     "components": [{"type": "AudioSource"},
                                    {"type": "HidePlaceLeaves", "hidePlace": "HidePlaces/Wardrobe",
                                     "leaves": ["HidePlaces/Wardrobe/Leaves/Left", "HidePlaces/Wardrobe/Leaves/Right"],
                                     "openAngles": [[0, 100, 0], [0, -100, 0]],
                                     "nearCentre": [0.75, 0, 0], "nearSize": [2.5, 3, 1.2], "creak": "creak"}],
                     "children": [{"name": "Left", "transform": {"position": [0.525, -1, -0.6]}},
                                  {"name": "Right", "transform": {"position": [0.525, -1, 0.6]}}]}]}])");
        });
        player = find("Player").getComponent<PlayerController>();
        place = find("HidePlaces/Wardrobe").getComponent<HidePlace>();
        leaves = find("HidePlaces/Wardrobe/Leaves").getComponent<HidePlaceLeaves>();
        creak = find("HidePlaces/Wardrobe/Leaves").getComponent<AudioSource>();
        world.runFor(0.25f, kStep);
    }
    void walkTo(float x, float seconds) {
        teleport(x);
        world.runFor(seconds, kStep);
    }
    // Both leaves turned by `degrees` from shut, give or take one.
    void expectTurned(float degrees) {
        for (const char* leaf : {"HidePlaces/Wardrobe/Leaves/Left", "HidePlaces/Wardrobe/Leaves/Right"})
            EXPECT_NEAR(turned(find(leaf), Quat(1, 0, 0, 0)), degrees, 1.0f) << leaf;
    }

    HidePlace* place = nullptr;
    HidePlaceLeaves* leaves = nullptr;
    AudioSource* creak = nullptr;
};

TEST_F(WardrobeLeaves, OpenAsHeStepsInAndShutWhileHeHides) {
    walkTo(kFar, 0.5f);
    expectTurned(0);
    EXPECT_FALSE(creak->isPlaying());

    walkTo(kInFront, 0.6f);
    EXPECT_FALSE(player->hidePlace);
    expectTurned(100);
    walkTo(kInFront, 0);
    EXPECT_TRUE(leaves->opening());

    walkTo(kInside, 0.05f);
    ASSERT_EQ(player->hidePlace.get(), place);
    expectTurned(100);  // a moment before they shut behind him
    world.runFor(1.0f, kStep);
    expectTurned(0);
    world.runFor(2.0f, kStep);
    EXPECT_EQ(player->hidePlace.get(), place);
    expectTurned(0);
}

TEST_F(WardrobeLeaves, CreakAsTheyStartToMove) {
    walkTo(kInFront, 0.1f);
    EXPECT_TRUE(creak->isPlaying());
    world.runFor(0.5f, kStep);
    EXPECT_FALSE(creak->isPlaying());
    walkTo(kInside, 0.5f);
    EXPECT_TRUE(creak->isPlaying());  // shutting
}

struct LeaveCase {
    const char* name;
    bool unhide;  // presses "Unhide" inside; otherwise walks back out in front
};

class LeavingTheWardrobe : public WardrobeLeaves, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheWardrobe, OpensThemAgainAndTheyShutOnceHeHasGone) {
    walkTo(kInside, 1.5f);
    ASSERT_EQ(player->hidePlace.get(), place);
    expectTurned(0);
    if (GetParam().unhide) press("Unhide");
    else teleport(kInFront);
    world.runFor(0.6f, kStep);
    EXPECT_FALSE(player->hidePlace);
    expectTurned(100);
    walkTo(kFar, 1.0f);
    expectTurned(0);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheWardrobe,
                         ::testing::Values(LeaveCase{"Unhide", true}, LeaveCase{"WalkOut", false}),
                         [](const auto& p) { return std::string(p.param.name); });

class HouseLeaves : public hh::test::HouseWorld {
protected:
    void SetUp() override {
        loadHouse({"Mother", "Father", "Baby"});
        player = world.findObjectOfType<PlayerController>();
        ASSERT_NE(player, nullptr);
    }
    HidePlaceLeaves* leavesOf(const HidePlace& place) {
        HidePlaceLeaves* found = nullptr;
        for (auto* l : world.findObjectsOfType<HidePlaceLeaves>())
            if (l->hidePlace.get() == &place) {
                EXPECT_EQ(found, nullptr) << "two sets of leaves";
                found = l;
            }
        return found;
    }
    PlayerController* player = nullptr;
};

TEST_F(HouseLeaves, ChestsAndCabinetsHaveLeavesWithoutCollidersAndBedsNone) {
    auto places = world.findObjectsOfType<HidePlace>();
    int withLeaves = 0;
    for (HidePlace* place : places) {
        SCOPED_TRACE(place->object().path());
        HidePlaceLeaves* leaves = leavesOf(*place);
        if (place->hidePlaceType == HidePlace::HidePlaceType::bed) {
            EXPECT_EQ(leaves, nullptr);
            continue;
        }
        ASSERT_NE(leaves, nullptr);
        ++withLeaves;
        EXPECT_TRUE(leaves->creak);
        EXPECT_FALSE(leaves->leaves.empty());
        for (auto& leaf : leaves->leaves) {
            ASSERT_TRUE(leaf);
            EXPECT_TRUE(leaf->getComponentsInChildren<Collider>(true).empty()) << leaf->path();
            auto looks = leaf->getComponentsInChildren<MeshRenderer>(true);
            EXPECT_FALSE(looks.empty()) << leaf->path();
            for (auto* look : looks) EXPECT_TRUE(look->geometry()) << look->object().path();
        }
    }
    EXPECT_EQ(withLeaves, 6) << "the wardrobe, pantry, cupboard, closet and the two chests";
}

// From a little behind Mother's stand, straight in: the leaves open before he is hidden,
// shut while he is, and open and shut again as he walks back out.
TEST_F(HouseLeaves, EveryPlacesLeavesSwingAsAPlayerWalksInAndOut) {
    NavMeshWorld& nav = NavMeshWorld::of(world);
    const Vec3 room = player->transform().position();
    auto roomFloor = nav.samplePosition(room - Vec3(0, 0.9f, 0), 0.3f);
    ASSERT_TRUE(roomFloor);
    const float overFloor = room.y - roomFloor->y;
    Input& input = Input::of(world);
    for (HidePlaceLeaves* leaves : world.findObjectsOfType<HidePlaceLeaves>()) {
        HidePlace* place = leaves->hidePlace.get();
        ASSERT_NE(place, nullptr);
        SCOPED_TRACE(place->object().path());
        std::vector<Quat> shut;
        for (auto& leaf : leaves->leaves) shut.push_back(leaf->transform().localRotation());
        auto widest = [&] {
            float most = 0;
            for (std::size_t i = 0; i < shut.size(); ++i) most = std::max(most, turned(*leaves->leaves[i], shut[i]));
            return most;
        };
        Vec3 stand = place->enemyPosition->transform().position();
        Vec3 out = stand - place->transform().position();
        out.y = 0;
        auto startFloor = nav.samplePosition(stand + glm::normalize(out) * 1.5f - Vec3(0, 0.9f, 0), 0.3f);
        ASSERT_TRUE(startFloor);
        const Vec3 start = *startFloor + Vec3(0, overFloor, 0);
        player->transform().setPosition(start);
        world.runFor(1.5f, kStep);
        ASSERT_FALSE(player->hidePlace);
        EXPECT_LT(widest(), 1.0f) << "open with nobody near";

        // Walks toward `to` until `done`; the leaves' widest opening on the way.
        auto walk = [&](const Vec3& to, auto done) {
            float most = 0;
            for (float t = 0; t < 5 && !done(); t += kStep) {
                Vec3 flat = to - player->transform().position();
                flat.y = 0;
                if (glm::length(flat) > 1e-3f) player->transform().setRotation(lookRotation(glm::normalize(flat)));
                input.setAxis("Vertical", 1);
                world.step(kStep);
                most = std::max(most, widest());
            }
            input.setAxis("Vertical", 0);
            world.step(kStep);
            return most;
        };
        EXPECT_GT(walk(place->transform().position(), [&] { return player->hidePlace.get() == place; }), 60.0f);
        ASSERT_EQ(player->hidePlace.get(), place);
        world.runFor(1.5f, kStep);
        EXPECT_LT(widest(), 1.0f) << "open while he hides";
        EXPECT_GT(walk(start, [&] {
                      Vec3 d = start - player->transform().position();
                      return std::hypot(d.x, d.z) < 0.2f;
                  }),
                  60.0f);
        world.runFor(1.5f, kStep);
        EXPECT_LT(widest(), 1.0f) << "open after he has gone";
    }
}

}  // namespace
}  // namespace hh::game::test
