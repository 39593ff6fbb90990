#pragma once
// The consent step's scene: 4 s after it starts, the main menu "Mode_Selection" loads.

#include "game/PlatformTypes.h"

namespace hh::game {

class AdsConsentFirstController : public Component {
public:
    void start() override;

    void Scene_Load_Main_Menu();  // by name: loads "Mode_Selection"
    // A scene button for the parkour course. This build has no such scene, so the
    // press is answered with a toast and nothing loads.
    void Scene_Load_GamePlay();
};

// The toast that answers the parkour button.
inline constexpr const char* kParkourNotHere = "Parkour Mode is not in this version";

}  // namespace hh::game
