#pragma once
// An optional jump for the player, with its own gravity.

#include "game/PlatformTypes.h"

namespace hh::game {

class PlayerJump : public Component {
public:
    float moveSpeed = 5;
    float jumpHeight = 2;
    float gravity = -9.81f;
    Ref<CharacterController> controller;  // found on creation
    Vec3 velocity{0, 0, 0};               // only the vertical part changes
    bool isGrounded = false;

    void awake() override;
    void update() override;
};

}  // namespace hh::game
