#pragma once
// What the three locked play props share: their unlock flag in the store and the
// offer panel that pauses the game until an interstitial unlocks the prop or the panel
// is closed.

#include "game/PlatformTypes.h"

#include <functional>
#include <string_view>

namespace hh::game {

class Ads_Manager;
class GameManger;

namespace propoffer {

// Writes key = 0 when the store has never held it; a stored 1 stays.
void ensureKey(World& w, std::string_view key);
bool unlocked(World& w, std::string_view key);  // the key holds anything but 0

// Hides the player's controls, shows panel and pauses the game (time scale 0). Without
// a panel (no gameplay manager, or its panel unset) it only logs: nothing could close it.
void open(const Component& prop, GameManger* gm, Object* panel);
// Hides panel, shows the player's controls and lets the game run again.
void close(World& w, GameManger* gm, Object* panel);

// The get button: an interstitial for the unlock. Without a manager nothing; without
// network or a loaded interstitial a toast and the panel stays. On success the key is
// 1, the panel closed and then followUp runs, without waiting for the advertisement.
void getButton(const Component& prop, Ads_Manager* mediation, GameManger* gm, Object* panel, std::string_view key,
               const std::function<void()>& followUp);

}  // namespace propoffer
}  // namespace hh::game
