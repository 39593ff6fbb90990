#pragma once
// The household's test house (tests/data/scenes/household.json): Mother's test house
// (MotherHouse.h) with her errand goals (washroom at (8, 0.9, 0), main door at
// (-8, 0.9, 0)), a quest manager whose message line is Canvas/Info, a body thrown objects
// hit, Father seated at (12, 0.9, -12) with a detection volume of radius 3, his voice
// source and his random lines (clips beep, blip, mother_scream, 0.25 s apart), the Baby
// on its loop B0 (-10, 0.25, 10), B1 (-4, 0.25, 10), B2 (-4, 0.25, 16), and an inactive
// ball tagged "Interact" to throw.

#include "game/characters/Baby.h"
#include "game/characters/FatherAudioManageer.h"
#include "game/characters/Father_AI.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "tests/game/characters/MotherHouse.h"

#include <string>
#include <utility>
#include <vector>

namespace hh::game::test {

class Household : public MotherHouse {
protected:
    void loadHousehold(const Patch& patch = {}) {
        loadHouse("household", patch);  // runs 0.75 s in
        father = find("Father").getComponent<Father_AI>();
        baby = find("Baby").getComponent<Baby>();
        info = find("Canvas/Info").getComponent<Text>();
        mother->time = 0;
    }

    // Mother stands at home (her only patrol goal, wayPoints[1] = WP1 at the origin)
    // in a long patrol pause, so nothing but the errands and calls moves her.
    static void motherAtHome(nlohmann::json& doc) {
        enemyFields(doc)["patrolTime"] = 1000;
        enemyFields(doc)["wayPoints"] = {"Waypoints/WP0", "Waypoints/WP1"};
    }

    // Steps for seconds and keeps each quest message as it appears, with its time.
    std::vector<std::pair<std::string, float>> messagesFor(float seconds) {
        std::vector<std::pair<std::string, float>> shown;
        std::string last = info->text;
        bool wasActive = info->object().activeSelf();
        for (float t = 0; t < seconds; t += kStep) {
            world.step(kStep);
            const bool on = info->object().activeSelf();
            if (on && (info->text != last || !wasActive)) shown.emplace_back(info->text, now());
            last = info->text;
            wasActive = on;
        }
        return shown;
    }

    // Drops the ball onto the top of a body from just above it, fast enough to land
    // within a few frames.
    void throwBallOn(const Vec3& top) {
        Object& ball = find("Ball");
        ball.setActive(false);
        ball.transform().setPosition(top + Vec3(0, 0.4f, 0));
        ball.setActive(true);
        ball.getComponent<Rigidbody>()->setVelocity(Vec3(0, -8, 0));
    }

    Father_AI* father = nullptr;
    Baby* baby = nullptr;
    Text* info = nullptr;
};

}  // namespace hh::game::test
