#pragma once
// Fills the hint panel's text each time the panel opens: the hint of the current
// level while a level is running, otherwise the default hint.

#include <string>
#include <string_view>
#include <vector>

#include "game/PlatformTypes.h"

namespace hh::game {

class HintHub : public Component {
public:
    static constexpr std::string_view defaultHint =
        "A hidden box holds the <color=#00ffff>Crystal Orb</color>, the only relic with the "
        "<color=purple>power</color> to awaken the portal to your <color=#87CEEB>world</color>. "
        "Seek it before the path is <color=red>lost</color>.";

    std::vector<std::string> Hints;  // one per level of the level list
    Ref<Text> HintText;              // shows the hint (rich text)

    void onEnable() override;
};

}  // namespace hh::game
