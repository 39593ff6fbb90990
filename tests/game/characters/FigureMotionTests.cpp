// The household's figures on their animators: the controllers answer to the values the
// characters set, walk and run cycles keep the planted foot still on the ground, the
// Footsteps companion feeds a mover's speed to its animator and steps louder when
// faster, and in the house Mother's steps are heard louder the nearer she is.

#include "game/characters/Enemy.h"
#include "game/characters/Footsteps.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/store/Store.h"
#include "tests/platform/audio/RecordingBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hh::game::test {
namespace {

constexpr float kStep = 1.0f / 64.0f;

class FigureTest : public ::testing::Test {
protected:
    void SetUp() override { world.provide<Store>(std::make_unique<MemoryStore>()); }

    // One character: its animator on the root, its figure below it as "Figure".
    Animator& figure(const std::string& controller, const std::string& prefab) {
        std::string scene = R"({"objects": [{"name": "Who", "components": [{"type": "Animator", "controller": ")" +
                            controller + R"("}], "children": [{"prefab": ")" +
                            prefab + R"(", "name": "Figure"}]}]})";
        std::vector<std::string> errors;
        EXPECT_TRUE(world.scenes().loadFromText(scene, "figure.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
        return *world.find("Who")->getComponent<Animator>();
    }
    Vec3 at(const std::string& path) { return world.find("Who/Figure/" + path)->transform().position(); }

    World world{WorldConfig{defaultAssetsRoot()}};
};

struct Step {
    const char* parameter;  // nullptr: only let time pass
    char kind;              // 'f' float, 'b' bool, 't' trigger
    float value;
    float seconds;
    const char* state;      // expected afterwards; nullptr: not checked
};

struct ControllerCase {
    const char* controller;
    const char* prefab;
    std::vector<Step> steps;
};

TEST_F(FigureTest, ControllersAnswerToTheValuesTheCharactersSet) {
    const ControllerCase cases[] = {
        {"mother", "MotherFigure",
         {{nullptr, 0, 0, 0.1f, "Idle"}, {"Magnitude", 'f', 2.2f, 0.1f, "Walk"}, {"Magnitude", 'f', 3.2f, 0.1f, "Run"},
          {"Magnitude", 'f', 0, 0.1f, "Idle"}, {"Patrol", 'b', 1, 0.1f, "LookAround"}, {"Patrol", 'b', 0, 0.1f, "Idle"},
          {"Patrol", 'b', 1, 0.1f, "LookAround"}, {"Magnitude", 'f', 2.2f, 0.1f, "Walk"},
          {"Magnitude", 'f', 0, 0, nullptr}, {"Patrol", 'b', 0, 0, nullptr}, {"HitPlayer", 't', 1, 0.1f, "Hit"}, {nullptr, 0, 0, 1.3f, "Idle"}}},
        {"father", "FatherFigure",
         {{nullptr, 0, 0, 1.0f, "Sit"}, {"isChasing", 'b', 1, 0.1f, "Stand"}, {nullptr, 0, 0, 0.7f, "Idle"},
          {"Speed", 'f', 3.5f, 0.1f, "Run"}, {"Speed", 'f', 1.5f, 0.1f, "Walk"}, {"slap", 'b', 1, 0.1f, "Slap"},
          {nullptr, 0, 0, 2.0f, "Slap"}}},
        {"baby", "BabyFigure",
         {{nullptr, 0, 0, 0.1f, "Idle"}, {"readyToRun", 't', 1, 0, nullptr}, {"isWalk", 'b', 1, 0.1f, "Crawl"},
          {"isWalk", 'b', 0, 0.1f, "Idle"}, {"readyToRun", 't', 1, 0, nullptr}, {"isWalk", 'b', 1, 0.1f, "Crawl"}}},
        {"player", "PlayerFigure",
         {{nullptr, 0, 0, 0.1f, "Idle"}, {"Speed", 'f', 1.4f, 0.1f, "Walk"}, {"Speed", 'f', 4, 0.1f, "Run"},
          {"Caught", 't', 1, 0.1f, "Caught"}}},
    };
    for (const ControllerCase& c : cases) {
        SCOPED_TRACE(c.controller);
        Animator& a = figure(c.controller, c.prefab);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            if (s.parameter && s.kind == 'f') a.setFloat(s.parameter, s.value);
            if (s.parameter && s.kind == 'b') a.setBool(s.parameter, s.value != 0);
            if (s.parameter && s.kind == 't') a.setTrigger(s.parameter);
            if (s.seconds > 0) world.runFor(s.seconds, kStep);
            if (s.state) {
                EXPECT_EQ(a.currentState(), s.state);
            }
        }
    }
}

// While a foot carries the weight it stays where it was put down as the body goes on
// over it; then it swings forward for the next step.
TEST_F(FigureTest, AGaitKeepsThePlantedFootStillAtTheMoversSpeed) {
    struct Case {
        const char* controller;
        const char* prefab;
        const char* parameter;
        float speed;
        const char* state;
    };
    const Case cases[] = {
        {"mother", "MotherFigure", "Magnitude", 2.2f, "Walk"}, {"mother", "MotherFigure", "Magnitude", 1.0f, "Walk"},
        {"mother", "MotherFigure", "Magnitude", 3.2f, "Run"},  {"father", "FatherFigure", "Speed", 1.5f, "Walk"},
        {"father", "FatherFigure", "Speed", 3.5f, "Run"},      {"player", "PlayerFigure", "Speed", 2.0f, "Walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controller) + " at " + std::to_string(c.speed));
        Animator& a = figure(c.controller, c.prefab);
        if (std::string(c.controller) == "father") a.play("Idle");  // up from his seat
        a.setFloat(c.parameter, c.speed);
        world.runFor(2 * kStep, kStep);  // one transition a frame: to a walk, then a run
        ASSERT_EQ(a.currentState(), c.state);
        Transform& root = world.find("Who")->transform();
        // The left foot where it comes down (phase 0 of the cycle) and where it lifts (0.5).
        struct Mark {
            bool down;
            float z;
        };
        std::vector<Mark> marks;
        float last = std::fmod(a.normalizedTime(), 1.0f);
        for (int frame = 0; frame < 64 * 4; ++frame) {
            root.setPosition(root.position() + Vec3(0, 0, c.speed * kStep));
            world.step(kStep);
            const float phase = std::fmod(a.normalizedTime(), 1.0f);
            const float z = at("Hips/LegL/ShinL/FootL").z;
            if (phase < last) marks.push_back({true, z});
            if (last < 0.5f && phase >= 0.5f) marks.push_back({false, z});
            last = phase;
        }
        ASSERT_GE(marks.size(), 4u);
        for (size_t i = 0; i + 1 < marks.size(); ++i) {
            const float moved = marks[i + 1].z - marks[i].z;
            if (marks[i].down) {
                EXPECT_NEAR(moved, 0, 0.08f) << "the planted foot slid, step " << i;
            } else {
                EXPECT_GT(moved, 0.5f) << "the foot did not swing forward, step " << i;
            }
        }
    }
}

// The step sounds a recording backend was asked to start, by their volumes.
std::vector<float> stepVolumes(const hh::test::RecordingBackend& b, const AudioClip* step, size_t from = 0) {
    std::vector<float> out;
    size_t i = 0;
    for (auto& [handle, v] : b.voices)
        if (i++ >= from && b.clips.at(v.clip) == step) out.push_back(v.volume);
    return out;
}

std::vector<float> stepVolumes(const hh::test::RecordingBackend& b, const std::vector<const AudioClip*>& steps,
                               size_t from) {
    std::vector<float> out;
    size_t i = 0;
    for (auto& [handle, v] : b.voices)
        if (i++ >= from && std::find(steps.begin(), steps.end(), b.clips.at(v.clip)) != steps.end())
            out.push_back(v.volume);
    return out;
}

TEST_F(FigureTest, FootstepsGiveTheAgentsSpeedToTheAnimatorAndStepLouderWhenFaster) {
    struct Case {
        float speed;
        const char* state;
        float volume;  // of each step: speed / fullVolumeSpeed (3.5), at least minVolume (0.35)
    };
    for (Case c : {Case{1.5f, "Walk", 1.5f / 3.5f}, Case{3.5f, "Run", 1}, Case{0.8f, "Walk", 0.35f}}) {
        SCOPED_TRACE(c.speed);
        std::string scene = R"({"objects": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [30, 1, 30], "navArea": "Walkable"}]},
            {"name": "Who", "transform": {"position": [0, 0, -10]}, "components": [
                {"type": "NavMeshAgent", "speed": )" + std::to_string(c.speed) + R"(, "acceleration": 100},
                {"type": "Animator", "controller": "father"}, {"type": "AudioSource"},
                {"type": "Footsteps", "footSteps": ["footstep"]}],
             "children": [{"prefab": "FatherFigure", "name": "Figure"}]}]})";
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(scene, "steps.json", LoadMode::Single, &errors)) << errors.front();
        auto backend = std::make_unique<hh::test::RecordingBackend>();
        auto& recorded = *backend;
        AudioSystem::of(world).setBackend(std::move(backend));
        const AudioClip* step = world.assets().load<AudioClip>("footstep").get();
        Object& who = *world.find("Who");
        auto& animator = *who.getComponent<Animator>();
        auto& steps = *who.getComponent<Footsteps>();
        auto& agent = *who.getComponent<NavMeshAgent>();
        animator.play("Idle");  // up from his seat
        world.step(kStep);
        ASSERT_TRUE(agent.setDestination({0, 0, 10}));
        world.runFor(0.5f, kStep);  // up to speed, and the gait that goes with it
        const size_t settled = recorded.voices.size();
        world.runFor(2.5f, kStep);

        EXPECT_NEAR(steps.speed(), c.speed, 0.05f);
        EXPECT_FLOAT_EQ(animator.getFloat("Speed"), steps.speed());
        EXPECT_EQ(animator.currentState(), c.state);
        std::vector<float> volumes = stepVolumes(recorded, step, settled);
        EXPECT_GE(volumes.size(), 2u);
        for (float v : volumes) EXPECT_NEAR(v, c.volume, 0.02f);

        // Standing still: the speed falls to 0, the figure idles and takes no more steps.
        agent.resetPath();
        world.runFor(0.5f, kStep);
        const size_t heard = recorded.voices.size();
        world.runFor(1.5f, kStep);
        EXPECT_EQ(steps.speed(), 0);
        EXPECT_EQ(animator.currentState(), "Idle");
        EXPECT_TRUE(stepVolumes(recorded, step, heard).empty());
    }
}

// In the house: the player hides in the wardrobe and listens while Mother walks her
// rounds. Each of her steps comes out louder the nearer she is to him.
TEST(MotherFootsteps, AreHeardLouderTheNearerSheIs) {
    World world;
    world.provide<Store>(std::make_unique<MemoryStore>());
    world.scenes().loadBuildList();
    world.scenes().loadNow("DemonRealm");
    auto backend = std::make_unique<hh::test::RecordingBackend>();
    auto& recorded = *backend;
    AudioSystem::of(world).setBackend(std::move(backend));
    auto* mother = world.find("Mother")->getComponent<Enemy>();
    auto* player = world.findWithTag("Player")->getComponent<PlayerController>();
    Object* wardrobe = world.find("HidePlaces/InWardrobe");
    ASSERT_TRUE(mother && player && wardrobe);
    Vec3 inside = wardrobe->transform().position();
    inside.y = player->transform().position().y;
    player->transform().setPosition(inside);
    // Her steps sound like the floor they land on: any of the floors' step sounds.
    std::vector<const AudioClip*> steps;
    for (const char* name : {"footstep", "step_wood_1", "step_wood_2", "step_tile_1", "step_tile_2", "step_carpet_1",
                             "step_carpet_2"})
        steps.push_back(world.assets().load<AudioClip>(name).get());
    const Transform& ears = world.find("Player/Camera/Eyes")->transform();

    struct Heard {
        float distance, volume;
    };
    std::vector<Heard> heard;
    size_t seen = 0;
    for (int frame = 0; frame < 64 * 60; ++frame) {
        world.step(kStep);
        std::vector<float> v = stepVolumes(recorded, steps, seen);
        seen = recorded.voices.size();
        for (float volume : v) heard.push_back({distance(mother->transform().position(), ears.position()), volume});
    }
    ASSERT_FALSE(mother->seePlayer);
    ASSERT_GE(heard.size(), 20u);
    std::sort(heard.begin(), heard.end(), [](const Heard& a, const Heard& b) { return a.distance < b.distance; });
    for (size_t i = 0; i + 1 < heard.size(); ++i)
        EXPECT_GE(heard[i].volume + 1e-4f, heard[i + 1].volume) << heard[i].distance << " m vs " << heard[i + 1].distance;
    // Her walk takes her from near the wardrobe to the far side of the house.
    EXPECT_LT(heard.front().distance, 6.0f);
    EXPECT_GT(heard.back().distance, 10.0f);
    EXPECT_GT(heard.front().volume, 2 * heard.back().volume);
}

}  // namespace
}  // namespace hh::game::test
