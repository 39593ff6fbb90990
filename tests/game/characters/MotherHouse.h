#pragma once
// Mother's test house (tests/data/scenes/mother_house.json): a 40 × 40 walkable floor,
// an inactive screen that blocks rays, waypoints WP0..WP5 (WP1 is her home at the
// origin, so with her two scene waypoints she stands still at home), a bed to hide in
// at (4, 0, 6) with her stand 2 in front of it, two doors at x = -10 and x = -14 whose
// faces sit on layer 10, the player in a far corner out of her sight and hearing, and
// Mother at the origin
// facing +Z with her origin 0.9 over the floor and her head 0.7 above that. The game
// control and the scene manager take part as in a gameplay scene.

#include "game/characters/Enemy.h"
#include "game/characters/IKControl.h"
#include "game/flow/GameManger.h"
#include "game/player/Door.h"
#include "game/player/DoorSiders.h"
#include "game/player/GameControll.h"
#include "game/player/HidePlace.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/store/Store.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace hh::game::test {

inline constexpr float kStep = hh::test::kFixtureStep;

class MotherHouse : public hh::test::SceneWorld {
protected:
    // Loads the house; patch may change the scene first (see component()).
    void load(const Patch& patch = {}) { loadHouse("mother_house", patch); }
    // Loads a scene of the same cast (Mother with her voice, the player, a bed to hide in).
    void loadHouse(const char* scene, const Patch& patch) {
        loadScene(scene, patch);
        mother = find("Mother").getComponent<Enemy>();
        agent = find("Mother").getComponent<NavMeshAgent>();
        animator = find("Mother").getComponent<Animator>();
        voice = find("Mother/Voice").getComponent<AudioSource>();
        player = find("Player").getComponent<PlayerController>();
        body = find("Player").getComponent<CharacterController>();
        bed = find("Bed").getComponent<HidePlace>();
        world.runFor(0.75f, kStep);  // spawned, the player's body back on and settled
    }

    static nlohmann::json& enemyFields(nlohmann::json& doc) { return component(doc, "Mother", "Enemy"); }

    Vec3 head() { return find("Mother/Head").transform().position(); }
    Vec3 motherAt() { return mother->transform().position(); }
    Vec3 playerAt() { return player->transform().position(); }
    float now() { return static_cast<float>(world.time().preciseTime()); }

    // Mother stands where a test puts her, facing +Z: her agent is off.
    void holdMother(const Vec3& at) {
        agent->setEnabled(false);
        mother->transform().setPositionAndRotation(at, kIdentity);
    }
    // The player's own frame step is off, so a test sets posture, motion and place.
    void holdPlayer(const Vec3& at) {
        player->setEnabled(false);
        player->transform().setPosition(at);
    }
    // Lets the physics step report the player's new place to trigger volumes.
    void movePlayer(const Vec3& at) {
        player->transform().setPosition(at);
        world.runFor(0.05f, kStep);
    }
    void screenAt(const Vec3& at) {
        Object& screen = find("Screen");
        screen.transform().setPosition(at);
        screen.setActive(true);
    }

    // Horizontal distance, for points that sit on the navigation mesh.
    static float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

    Enemy* mother = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    AudioSource* voice = nullptr;
    PlayerController* player = nullptr;
    CharacterController* body = nullptr;
    HidePlace* bed = nullptr;
};

}  // namespace hh::game::test
