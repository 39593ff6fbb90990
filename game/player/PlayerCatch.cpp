#include "game/player/GameControll.h"
#include "game/player/Inventory.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"

namespace hh::game {

// The player's side of a catch, one step per call; the catcher drives the steps and
// the player does nothing in between.
void PlayerController::CatchPlayer(int state, const std::string& camHitName) {
    switch (state) {
    case 1:  // seized: stand up, let go of the held item, stop the body
        logInfo("game", "Here");
        locked = true;
        if (characterController) {
            characterController->setEnabled(false);
            characterController->height = normalHeight;
            characterController->center = Vec3(0, 0, 0);
        }
        dropHeldItem();
        if (cameraTransform) cameraTransform->transform().setLocalPosition(Vec3(0, cameraNormalOffset, 0));
        crouch = false;
        break;
    case 2:  // hit
        playCameraClip(cameraHitAnimName);
        if (GameControll* gc = control()) gc->ScreenFade(2);
        break;
    case 3:  // hit in a hiding place
        playCameraClip(camHitName);
        dropHeldItem();
        locked = true;
        crouch = false;
        if (GameControll* gc = control()) gc->ScreenFade(3);
        break;
    case 4:  // the attempt is lost
        if (GameControll* gc = control()) gc->ScreenBlood(0);
        invoke("FailGame", 2);
        break;
    default:
        break;
    }
}

void PlayerController::CatchPlayerWithoutClip(int state) { CatchPlayer(state, {}); }

}  // namespace hh::game
