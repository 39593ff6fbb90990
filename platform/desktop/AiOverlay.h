#pragma once
// Local to the desktop client: two readers of the characters' debug state
// (DebugState.h) that draw over the frame and never change a character.
//
// The AI overlay (F3, or shown from the start with --debug-ai) draws, for every
// character: the sight band (the bounds of the field of view out to seeDistance), the
// hearing circle, the sight ray (green where it reaches the player, red where it is
// blocked or too short), the last noticed point, the path still to walk on the
// navigation mesh, and a panel with the mode, how long it has lasted, the time left on
// each running timer and the timers' lengths; and the navigation mesh itself.
//
// The fair-warning indicator (F4 turns it on and off; kept in the store under
// "host.fairWarning", on by default on the desktop and off once touch controls show)
// is a line at the top of the screen while Mother has heard the player, is searching
// or sees the player, and the game's time runs.

#include "platform/core/DebugState.h"
#include "platform/core/Math.h"

#include <map>
#include <string>
#include <vector>

namespace hh {

class Painter;
class TextDrawer;
class World;

class AiOverlay {
public:
    static constexpr const char* kFairWarningKey = "host.fairWarning";

    explicit AiOverlay(World& world) : world_(world) {}

    bool shown = false;
    void toggle() { shown = !shown; }
    void toggleFairWarning(bool touch);

    // The warning for a character's state: empty when there is nothing to warn of.
    static std::string warningFor(const CharacterDebugState& s);

    // A running timer as the panel shows it: "search 3.2 s left", "washroom errand in 84 s".
    static std::string countdownText(const CharacterDebugState::Countdown& c);
    // A character's panel, one line per row, its mode having lasted modeSeconds.
    static std::string panelText(const CharacterDebugState& s, double modeSeconds);

    void draw(Painter& p, TextDrawer& text, const Vec2& screen, bool touch);

private:
    // Draws the character's marks and its panel at y; answers the panel's height.
    float drawCharacter(Painter& p, TextDrawer& text, const Vec2& screen, const CharacterDebugState& s, float y);
    bool fairWarningOn(bool touch) const;

    World& world_;
    struct ModeClock {
        std::string mode;
        double since = 0;
    };
    std::map<std::string, ModeClock> modes_;  // by character
    std::vector<Vec3> mesh_;
    std::size_t meshPolygons_ = 0;
    bool meshRead_ = false;
};

}  // namespace hh
