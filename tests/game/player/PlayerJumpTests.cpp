/*
 * Checks jumping and walking of PlayerJump on a small scene written inline, a floor whose top is
 * at y = 0 and a body 1.8 high. SetUp loads it, lets the body settle and stores the resting
 * height, against which jumps are measured. The tests then feed input, step the world and read the
 * position or the vertical velocity.
 */
#include "game/player/PlayerJump.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hh::game {
namespace {

// A power of two is exact in binary, so 0.5 s is exactly 32 frames and adding up steps gathers no
// rounding error.
constexpr float kStep = 1.0f / 64.0f;

class Jump : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(
            R"({"objects": [
                {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
                 "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
                {"name": "Jumper", "transform": {"position": [0, 1, 0]},
                 "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}, {"type": "PlayerJump"}]}]})",
            "jump.json", LoadMode::Single, &errors))
            << errors.front();
        jumper = world.find("Jumper")->getComponent<PlayerJump>();
        // The body starts at y = 1 and rests near 0.9, half its height. Reading ground before it
        // settles would make each jump look too low.
        world.runFor(0.5f, kStep);
        ground = jumper->transform().position().y;
    }
    // The highest point of the body over the next seconds.
    float peak(float seconds) {
        // Starting from the current height gives a body that only falls its starting point as the
        // peak.
        float top = jumper->transform().position().y;
        for (float t = 0; t < seconds; t += kStep) {
            world.step(kStep);
            top = std::max(top, jumper->transform().position().y);
        }
        return top - ground;
    }

    World world{WorldConfig{HH_TEST_DATA}};
    PlayerJump* jumper = nullptr;
    float ground = 0;
};

TEST_F(Jump, StandingStillKeepsTheBodyPressedDown) {
    EXPECT_TRUE(jumper->isGrounded);
    // On the ground the speed is set back to -2 each frame before one step of gravity is added.
    // After 32 frames it still holds a single step's worth, so the fall speed doesn't build up
    // while standing.
    EXPECT_NEAR(jumper->velocity.y, -2 + jumper->gravity * kStep, 1e-4f);
}

TEST_F(Jump, RisesToTheJumpHeightAndLands) {
    Input::of(world).pressButton("Jump");
    // peak() runs the full two seconds, longer than the jump, so the checks after it see the body
    // landed.
    EXPECT_NEAR(peak(2), jumper->jumpHeight, 0.1f);
    EXPECT_TRUE(jumper->isGrounded);
    EXPECT_NEAR(jumper->transform().position().y, ground, 0.01f);
}

// While the body is off (a caught player), the jump neither moves it nor complains.
TEST_F(Jump, LeavesADisabledBodyAlone) {
    auto* body = jumper->getComponent<CharacterController>();
    body->setEnabled(false);
    LogCapture log;
    const Vec3 before = jumper->transform().position();
    Input::of(world).pressButton("Jump");
    world.runFor(0.5f, kStep);
    EXPECT_EQ(jumper->transform().position(), before);
    EXPECT_EQ(log.count(LogLevel::Warn, "physics"), 0);
}

TEST_F(Jump, JumpInTheAirDoesNothing) {
    Input::of(world).pressButton("Jump");
    world.runFor(0.25f, kStep);
    const float vy = jumper->velocity.y;
    Input::of(world).pressButton("Jump");
    world.step(kStep);
    world.step(kStep);
    // A second jump would have raised the velocity; gravity alone keeps lowering it.
    EXPECT_LT(jumper->velocity.y, vy);
}

TEST_F(Jump, WalksAtItsSpeedAlongItsAxes) {
    // A yaw of 90 turns the body's forward axis from +z to +x, so the walk shows in x.
    jumper->transform().setEulerAngles(Vec3(0, 90, 0));
    Input::of(world).setAxis("Vertical", 1);
    const Vec3 before = jumper->transform().position();
    world.runFor(1, kStep);
    EXPECT_NEAR(jumper->transform().position().x - before.x, jumper->moveSpeed, 0.1f);
}

}  // namespace
}  // namespace hh::game
