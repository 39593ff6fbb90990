#pragma once
// The player's test room (tests/data/scenes/player_room.json): a floor, a low ceiling
// at x = 8 (its underside 1.5 above the floor), two overlapping hiding places at
// x = -8 and x = -6.5, the player with camera and a held cup, his eyes (blind to his
// own figure on layer 10), the catch view behind them and the figure, his interaction
// ray (pointer "Canvas/Crosshair") and a switch 2 m to his left (+z) that lights "Lamp",
// a Mother whose frame
// step is off (tests set what she sees), the game control with its overlays, and a
// scene manager for the fail screen.

#include "game/characters/Enemy.h"
#include "game/flow/GameManger.h"
#include "game/player/GameControll.h"
#include "game/player/HidePlace.h"
#include "game/player/Inventory.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/store/Store.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hh::game::test {

inline constexpr float kStep = hh::test::kFixtureStep;

class PlayerRoom : public hh::test::SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        // The first footstep is long, so that playing it would show.
        world.assets().add<AudioClip>("step0", silentClip(5));
        for (const char* clip : {"step1", "step2", "crack"}) world.assets().add<AudioClip>(clip, silentClip(0.2f));
    }

    void load() {
        loadScene("player_room");
        player = find("Player").getComponent<PlayerController>();
        body = find("Player").getComponent<CharacterController>();
        control = find("Control").getComponent<GameControll>();
        mother = find("Mother").getComponent<Enemy>();
        inventory = find("Player").getComponent<Inventory>();
        world.runFor(0.25f, kStep);  // the player settles on the floor
    }

    Input& input() { return Input::of(world); }
    Transform& camera() { return find("Player/Camera").transform(); }
    std::string playing(const char* path) { return find(path).getComponent<Animation>()->playingClip(); }

    // One press, seen in the next frame.
    void press(const char* button) {
        input().pressButton(button);
        world.step(kStep);
    }
    // Moves the player's body to x (and y when given), keeping the rest.
    void teleport(float x, float y = NAN) {
        Vec3 p = player->transform().position();
        p.x = x;
        if (!std::isnan(y)) p.y = y;
        player->transform().setPosition(p);
    }
    // The player holds the cup under the camera.
    void holdCup() {
        cup = &find("Player/Camera/Cup");
        inventory->CurrentItem = cup;
        inventory->CurrentItemID = 3;
        inventory->collectedItems = {inventory->CurrentItem};
    }
    bool holdsCup() const { return cup->transform().parent() != nullptr && inventory->CurrentItem.get() == cup; }

    PlayerController* player = nullptr;
    CharacterController* body = nullptr;
    GameControll* control = nullptr;
    Enemy* mother = nullptr;
    Inventory* inventory = nullptr;
    Object* cup = nullptr;
};

}  // namespace hh::game::test
