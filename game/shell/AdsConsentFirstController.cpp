/*
 * Leaves the consent scene after a delay and answers a button for a second scene. The button
 * checks the build list before loading, so a scene that isn't there leads to a toast instead of a
 * load.
 */
#include "game/shell/AdsConsentFirstController.h"

#include "game/shell/ToastUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <algorithm>

namespace hh::game {

// The string must match the method's name, since the delayed call finds it that way.
void AdsConsentFirstController::start() { invoke("Scene_Load_Main_Menu", 4); }

void AdsConsentFirstController::Scene_Load_Main_Menu() { world().scenes().loadScene("Mode_Selection"); }

void AdsConsentFirstController::Scene_Load_GamePlay() {
    const auto& list = world().scenes().buildList();
    // Looked up at each press: if the scene is added to the build list under this exact name, the
    // button loads it with no change here.
    if (std::find(list.begin(), list.end(), "Parkour Mode") != list.end())
        return world().scenes().loadScene("Parkour Mode");
    logInfo("scene", "\"Parkour Mode\" is not in the build list; the button is answered with a toast");
    ToastUtils::send(kParkourNotHere);
}

HH_REGISTER_COMPONENT(AdsConsentFirstController) {
    c.method("Scene_Load_Main_Menu", &AdsConsentFirstController::Scene_Load_Main_Menu)
        .method("Scene_Load_GamePlay", &AdsConsentFirstController::Scene_Load_GamePlay);
}

}  // namespace hh::game
