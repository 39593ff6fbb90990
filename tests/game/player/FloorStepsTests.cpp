// Steps sound like the floor under the walker: a strip of floors in the game's own
// materials (wood, tiles, carpet), a painted floor and a gap, a table standing on the
// wood, and the player and Mother each taking a step on the tiles.

#include "game/characters/Enemy.h"
#include "game/player/FloorSteps.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/platform/audio/RecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh::game::test {
namespace {

// Floors 3 m wide along x: wood at 0, tiles at 3, carpet at 6, a painted one at 9,
// nothing at 12; a wooden table on the wood floor at x = 0, z = 3.
const char* kFloors = R"({"objects": [
  {"name": "Wood", "transform": {"position": [0, -0.05, 0]}, "components": [
    {"type": "BoxCollider", "size": [3, 0.1, 10]}, {"type": "MeshRenderer", "size": [3, 0.1, 10], "material": "Floor_Wood"}]},
  {"name": "Tiles", "transform": {"position": [3, -0.05, 0]}, "components": [
    {"type": "BoxCollider", "size": [3, 0.1, 10]}, {"type": "MeshRenderer", "size": [3, 0.1, 10], "material": "Floor_Tiles"}]},
  {"name": "Carpet", "transform": {"position": [6, -0.05, 0]}, "components": [
    {"type": "BoxCollider", "size": [3, 0.1, 10]}, {"type": "MeshRenderer", "size": [3, 0.1, 10], "material": "Floor_Carpet"}]},
  {"name": "Painted", "transform": {"position": [9, -0.05, 0]}, "components": [
    {"type": "BoxCollider", "size": [3, 0.1, 10]}, {"type": "MeshRenderer", "size": [3, 0.1, 10], "color": [0.5, 0.5, 0.5, 1]}]},
  {"name": "Table", "transform": {"position": [0, 0.4, 3]}, "components": [
    {"type": "BoxCollider", "size": [1, 0.8, 1]}, {"type": "MeshRenderer", "size": [1, 0.8, 1], "material": "Furniture_Wood"}]},
  {"name": "Player", "transform": {"position": [3, 0.9, -3]}, "components": [
    {"type": "AudioSource"},
    {"type": "PlayerController", "enabled": false, "footSteps": ["footstep", "footstep", "footstep"]}]},
  {"name": "Mother", "transform": {"position": [3, 0, -4]}, "components": [
    {"type": "AudioSource"},
    {"type": "Enemy", "enabled": false, "footSteps": ["footstep", "footstep", "footstep"]}]}
]})";

class FloorSteps : public ::testing::Test {
protected:
    void SetUp() override {
        world.provide<Store>(std::make_unique<MemoryStore>());
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(kFloors, "floors.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
        footstep = world.assets().load<AudioClip>("footstep");
        ASSERT_TRUE(footstep);
    }
    World world{WorldConfig{defaultAssetsRoot()}};
    AssetRef<AudioClip> footstep;
};

TEST_F(FloorSteps, EachFloorGivesItsOwnStepsAndOtherFloorsTheWalkersOwn) {
    struct Case {
        const char* where;
        Vec3 position;
        FloorKind floor;
        int index;            // the walker's pick from its footSteps
        const char* clip;
    };
    const Case cases[] = {
        {"wood, a body's middle", {0, 0.9f, 0}, FloorKind::Wood, 1, "step_wood_1"},
        {"wood, the second pick", {0, 0.9f, 0}, FloorKind::Wood, 2, "step_wood_2"},
        {"wood, at the feet", {0.5f, 0, 0}, FloorKind::Wood, 1, "step_wood_1"},
        {"tiles", {3, 0.9f, 1}, FloorKind::Tile, 1, "step_tile_1"},
        {"carpet", {6, 0.9f, -2}, FloorKind::Carpet, 2, "step_carpet_2"},
        {"a longer list wraps round the set", {6, 0.9f, -2}, FloorKind::Carpet, 3, "step_carpet_1"},
        {"a painted floor", {9, 0.9f, 0}, FloorKind::Other, 1, "footstep"},
        {"up on a wooden table", {0, 1.7f, 3}, FloorKind::Other, 1, "footstep"},
        {"over nothing", {12, 0.9f, 0}, FloorKind::Other, 1, "footstep"},
        {"far above the floor", {3, 3, 0}, FloorKind::Other, 1, "footstep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(floorUnder(c.position), c.floor);
        auto clip = stepForFloor(world, c.position, footstep, c.index);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip.name(), c.clip);
    }
}

// The player and Mother, both standing on the tiles, each step with a tile sound.
TEST_F(FloorSteps, ThePlayerAndMotherStepWithTheFloorsSound) {
    auto backend = std::make_unique<hh::test::RecordingBackend>();
    auto& recorded = *backend;
    AudioSystem::of(world).setBackend(std::move(backend));
    std::vector<const AudioClip*> tiles;
    for (const char* name : {"step_tile_1", "step_tile_2"}) tiles.push_back(world.assets().load<AudioClip>(name).get());

    auto* player = world.find("Player")->getComponent<PlayerController>();
    auto* mother = world.find("Mother")->getComponent<Enemy>();
    ASSERT_TRUE(player && mother);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const size_t before = recorded.voices.size();
        if (i % 2) mother->FootStepPlay(); else player->FootStepPlay();
        world.step(1.0f / 64);
        ASSERT_EQ(recorded.voices.size(), before + 1);
        const AudioClip* heard = recorded.clips.at(recorded.last().clip);
        EXPECT_TRUE(heard == tiles[0] || heard == tiles[1]);
    }
}

}  // namespace
}  // namespace hh::game::test
