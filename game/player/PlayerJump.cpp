/*
 * Moves a CharacterController in two passes a frame: the walk from the input axes, then the
 * vertical velocity that gravity builds up. The grounded flag is read once before both, and it
 * decides the floor reset as well as the jump. The vertical speed carries over from frame to
 * frame.
 */
#include "game/player/PlayerJump.h"

#include "game/flow/TutorialLevels.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

namespace hh::game {
namespace {

constexpr float kGroundedFallSpeed = -2;  // keeps a grounded body pressed to the floor

}  // namespace

void PlayerJump::awake() {
    controller = getComponent<CharacterController>();
    if (!controller) logWarn("game", "PlayerJump '{}' has no CharacterController", object().path());
}

void PlayerJump::update() {
    if (!controller || !controller->isActiveAndEnabled()) return;  // off while the player is caught
    CharacterController& body = *controller;
    const Input& input = Input::of(world());
    const float dt = time().deltaTime();

    isGrounded = body.isGrounded();
    // Without this, gravity would keep adding up while standing, and stepping off a ledge would
    // start at a high fall speed.
    if (isGrounded && velocity.y < 0) velocity.y = kGroundedFallSpeed;

    const Vec3 walk = transform().right() * input.getAxis("Horizontal") + transform().forward() * input.getAxis("Vertical");
    body.move(walk * moveSpeed * dt);

    if (isGrounded && input.getButtonDown("Jump")) {
        // Launch speed that peaks at jumpHeight, from v² = 2gh: 2 * -2 * -9.81 = 39.24, whose root
        // is about 6.26. The max avoids the root of a negative number if gravity is positive.
        velocity.y = std::sqrt(std::max(0.0f, jumpHeight * -2 * gravity));
        if (TutorialLevels* tutorial = TutorialLevels::running()) tutorial->fillvalue();
    }
    velocity.y += gravity * dt;
    body.move(velocity * dt);
}

HH_REGISTER_COMPONENT(PlayerJump) {
    c.field("moveSpeed", &PlayerJump::moveSpeed)
        .field("jumpHeight", &PlayerJump::jumpHeight)
        .field("gravity", &PlayerJump::gravity)
        .field("velocity", &PlayerJump::velocity)
        .field("isGrounded", &PlayerJump::isGrounded);
}

}  // namespace hh::game
