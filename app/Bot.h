#pragma once
// The bot: plays "DemonRealm" headless as a player would, through the input axes,
// buttons and taps on the interface only. It follows the house quest's route (the
// places a player searches, from assets/demo/quest_road.json, without the route's
// stage directions for Mother), hides in the nearest hiding place when Mother chases
// or comes near, comes out once she has gone back to her patrol, and presses Restart
// after a catch. Its figures per seed are the project's playtest.

#include "app/Host.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hh::app {

struct BotFigures {
    std::uint64_t seed = 0;
    bool finished = false;
    double seconds = 0;   // game time played (to the end of the quest when finished)
    double played = 0;    // seconds of real frames played (game time stands still while a panel pauses it)
    int seen = 0;         // times Mother caught sight of the player
    int chased = 0;       // chases she began
    int caught = 0;
    int hid = 0;          // times the bot got into a hiding place
    std::string where;    // the route step it was on when it stopped
};

// The route a player takes: the quest road's walking, aiming, pressing, tapping and
// waiting, in order. Empty, with a message in error, when the road cannot be read.
std::vector<nlohmann::json> botRoute(World& world, std::string& error);

// Plays one seed in world (the scene already loaded) for at most maxSeconds of real
// frames at the step dt.
// everySecond, when set, is called after each second of real frames with the frames' seconds so far.
// With stayHidden it stays in a hiding place she saw it get into (to stage her wait there).
BotFigures playHouse(World& world, const std::vector<nlohmann::json>& route, double maxSeconds, float dt,
                     const std::function<void(double)>& everySecond = {}, bool stayHidden = false);

// Resident memory of this process in kB (0 where the system does not say).
long residentKilobytes();

}  // namespace hh::app
