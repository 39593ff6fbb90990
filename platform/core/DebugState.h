#pragma once
// What the tools (the AI overlay, the fair-warning indicator, the state digest, the bot)
// read of the characters, without knowing their classes: a character class registers a
// probe that fills a CharacterDebugState from one of its components. Reading never
// changes a character.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace hh {

class World;

struct CharacterDebugState {
    bool detail = true;           // asked for: false leaves out the casts and path queries
    std::string name;             // the object's path
    // "patrol", "chase", "lost sight", "search", "waiting at a hiding place", "errand", "catch"
    std::string mode;
    Vec3 position{0, 0, 0};
    Vec3 eye{0, 0, 0};            // where the sight test starts
    Vec3 forward{0, 0, 1};        // the facing the sight band is measured from
    Vec2 fov{0, 60};              // inclusive band of angles from forward, degrees
    float seeDistance = 0;
    float hearingRadius = 0;      // as it is now (halved while the player crouches)
    Vec3 sightTarget{0, 0, 0};    // where the sight ray aims (the player)
    bool sightReaches = false;    // the ray reaches the player unblocked, within seeDistance
    bool seesPlayer = false;      // the player is in sight now
    bool heardPlayer = false;     // a noise was noticed and not yet searched out
    std::optional<Vec3> lastNoticed;
    std::vector<Vec3> path;       // the rest of the walk, from where it stands
    std::vector<std::pair<std::string, float>> timers;  // name, seconds: the lengths of her waits
    // A timer that runs now: what it ends ("search") or, with starts, what it starts
    // ("washroom errand"), and the seconds of game time left.
    struct Countdown {
        std::string name;
        float left = 0;
        bool starts = false;
    };
    std::vector<Countdown> countdowns;
    int searchState = 0;
    int catchState = 0;
};

using DebugProbe = std::function<void(Component&, CharacterDebugState&)>;

// Registers the probe for components of type T (once, from the class's own source).
void addDebugProbe(std::type_index type, DebugProbe probe);
template <class T>
bool registerDebugProbe(std::function<void(T&, CharacterDebugState&)> probe) {
    addDebugProbe(typeid(T), [probe](Component& c, CharacterDebugState& s) { probe(static_cast<T&>(c), s); });
    return true;
}

// Every enabled, active component with a probe, in scene order. Without detail the
// sight ray and the path are left out (cheap enough for every frame).
std::vector<CharacterDebugState> characterDebugStates(World& world, bool detail = true);

}  // namespace hh
