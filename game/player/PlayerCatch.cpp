#include "game/player/GameControll.h"
#include "game/player/Inventory.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <optional>

namespace hh::game {
namespace {

constexpr float kCatchViewRadius = 0.2f;   // room kept around the catch view
constexpr float kCatchViewNearest = 0.3f;  // it comes no closer to the eyes than this

}  // namespace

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
        showSeized();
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
        showSeized();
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

// The eyes never see the player's own figure; while he is caught the view steps back
// behind him, turning with his camera toward the catcher, so that the figure is seen
// taking the blow.
void PlayerController::showSeized() {
    if (catchCamera) catchCamera->setActive(true);
    if (figureAnimator) figureAnimator->setTrigger("Caught");
}

void PlayerController::seizedBy(Object* catcherHead) { catcherHead_ = catcherHead; }

void PlayerController::releaseFromCatch() {
    catcherHead_.reset();
    if (catchCamera) catchCamera->setActive(false);
    if (!figureAnimator) return;
    figureAnimator->resetTrigger("Caught");
    figureAnimator->play("Idle");
}

// The view stands behind the player. With a catcher known it stands on the far side of
// him from her and looks between the two, so that both are seen while his body and eyes
// are still turning toward her; otherwise it keeps its place and turn behind the eyes.
// Against a wall the view behind him would show the wall: it moves in along the line
// from the eyes until it is clear.
void PlayerController::lateUpdate() {
    if (!catchCamera || !catchCamera->activeInHierarchy()) return;
    Transform& view = catchCamera->transform();
    const Transform* eyes = view.parent();
    if (!eyes) return;
    const Vec3 from = eyes->position();
    Vec3 back = eyes->transformPoint(catchViewOffset_) - from;
    std::optional<Vec3> lookAt;
    if (Object* head = catcherHead_.get(); head && head->activeInHierarchy()) {
        const Vec3 her = head->transform().position();
        Vec3 away = from - her;
        away.y = 0;
        if (glm::length(away) > 0.05f) {
            const float behind = glm::length(Vec2(catchViewOffset_.x, catchViewOffset_.z));
            back = glm::normalize(away) * behind + Vec3(0, catchViewOffset_.y, 0);
            lookAt = glm::mix(from, her, 0.5f);
        }
    }
    const float reach = glm::length(back);
    if (reach < 1e-4f) return;
    const Vec3 dir = back / reach;
    float clear = reach;
    if (auto hit = Physics::sphereCast(from, kCatchViewRadius, dir, reach)) clear = std::max(hit->distance, kCatchViewNearest);
    const Vec3 at = from + dir * std::min(clear, reach);
    view.setPosition(at);
    if (lookAt && glm::length(*lookAt - at) > 1e-3f)
        view.setRotation(lookRotation(*lookAt - at));
    else
        view.setLocalRotation(catchViewTurn_);
}

void PlayerController::CatchPlayerWithoutClip(int state) { CatchPlayer(state, {}); }

}  // namespace hh::game
