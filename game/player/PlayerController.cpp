/*
 * Turns input into the player's look, walk, crouch and item drop, and keeps the capsule and camera
 * height in step with the crouch. Each update passes two gates: locked ends it before the camera
 * turns, lockedMovement before Movement and Controll. SetCrouch and PlayerLegsBreak set crouch and
 * moveSpeed; Controll blends the pose toward crouch, while Movement and FootStepPlay read
 * moveSpeed. A hard fall marks legBreak, the landing calls PlayerLegsBreak, and WaitLegsFix gives
 * movement back after legsFixTime. awake must come first, as it finds the body and sets the
 * starting speed.
 */
#include "game/player/PlayerController.h"

#include "game/characters/Enemy.h"
#include "game/flow/GameManger.h"
#include "game/flow/TutorialLevels.h"
#include "game/player/FloorSteps.h"
#include "game/player/GameControll.h"
#include "game/player/HidePlace.h"
#include "game/player/Inventory.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace hh::game {
namespace {

constexpr float kHardFallSpeed = -7;   // vertical speed at or below which a landing breaks the legs
constexpr float kMovingSpeed = 0.5f;   // body speed above which the player counts as moving
constexpr float kHeadRoomReach = 10;   // how far up the head-room cast looks
constexpr float kNoHeadRoomHit = 3;    // what CheckDistance answers when nothing is above

}  // namespace

void PlayerController::awake() {
    AS = getComponent<AudioSource>();
    inventory = getComponent<Inventory>();
    characterController = getComponent<CharacterController>();
    if (!characterController) logWarn("game", "PlayerController '{}' has no CharacterController", object().path());
    moveSpeed = walkSpeed;
    clampX = 0;
    if (imageExitHidePlace) imageExitHidePlace->setActive(false);
    if (catchCamera) {
        // lateUpdate moves and turns this view, so its pose from the scene is kept here as the one
        // to fall back on.
        catchViewOffset_ = catchCamera->transform().localPosition();
        catchViewTurn_ = catchCamera->transform().localRotation();
        catchCamera->setActive(false);
    }
}

void PlayerController::update() {
    // Refreshed even while locked; it is false in the air and without a controller.
    canBeCatchen = characterController && characterController->isGrounded();
    if (locked) return;
    CameraRotation();
    HidePlaceExit();
    if (lockedMovement) return;
    Movement();
    Controll();
}

void PlayerController::CameraRotation() {
    const Input& input = Input::of(world());
    // Twice the sensitivity per second: a sensitivity of 100 in a 0.02 s frame gives 4, so an axis
    // value of 0.5 makes a step of 2.
    const float rate = (mouseSensetivity + mouseSensetivity) * time().deltaTime();
    float yawStep = input.getAxis("Mouse X") * rate;
    float pitchStep = input.getAxis("Mouse Y") * rate;
    clampX += pitchStep;
    clampY += yawStep;

    // Past a bound the camera is pinned and the rest of this frame's drag is dropped.
    // clampX counts looking up as positive while the engine's pitch looks down, so the
    // upper bound pins the camera at the lower angle and the other way round.
    if (clampX > clampXaxis.y) {
        // With bounds of -80 and 80, a total of 79 and a step of 3 make 82: the total returns to
        // 80, the camera is set to -80, and the zeroed step keeps the rotate below from adding to
        // it.
        clampX = clampXaxis.y;
        ClampXAxis(clampXaxis.x);
        pitchStep = 0;
    } else if (clampX < clampXaxis.x) {
        clampX = clampXaxis.x;
        ClampXAxis(clampXaxis.y);
        pitchStep = 0;
    }
    // clampY goes on counting while this is off, so the total and the bounds must suit the body's
    // heading when it is switched on.
    if (clampByY) {
        if (clampY > clampYaxis.y) {
            clampY = clampYaxis.y;
            ClampYAxis(clampYaxis.y);
            yawStep = 0;
        } else if (clampY < clampYaxis.x) {
            clampY = clampYaxis.x;
            ClampYAxis(clampYaxis.x);
            yawStep = 0;
        }
    }

    // Pitch turns the camera alone and yaw the whole body, so looking up or down does not tilt the
    // walking direction in Movement.
    if (cameraTransform) cameraTransform->transform().rotate(Vec3(-pitchStep, 0, 0), Space::Self);
    transform().rotate(Vec3(0, yawStep, 0), Space::Self);
}

void PlayerController::ClampXAxis(float value) {
    if (!cameraTransform) return;
    Transform& cam = cameraTransform->transform();
    const Vec3 e = cam.eulerAngles();
    cam.setEulerAngles(Vec3(value, e.y, e.z));
}

void PlayerController::ClampYAxis(float value) {
    const Vec3 e = transform().eulerAngles();
    transform().setEulerAngles(Vec3(e.x, value, e.z));
}

// update calls this ahead of the lockedMovement gate, so the player can leave a hiding place while
// movement is locked, though not while locked holds.
void PlayerController::HidePlaceExit() {
    if (hidePlace && Input::of(world()).getButtonDown("Unhide")) hidePlace->ExitHidePlace();
}

void PlayerController::Movement() {
    if (!characterController) return;
    const Input& input = Input::of(world());
    const float h = input.getAxis("Horizontal");
    const float v = input.getAxis("Vertical");
    const Vec3 velocity = transform().forward() * (v * moveSpeed) + transform().right() * (h * moveSpeed);
    characterController->simpleMove(velocity);

    // Judged by the body's whole velocity and not by the input, so a fall faster than 0.5 counts
    // as moving too.
    if (glm::length(characterController->velocity()) > kMovingSpeed) {
        playerMoving = true;
        // A true answer means cameraAnimation is set, so it can be used without a test. The clip
        // runs at speed 1 for a moveSpeed of 4 and at 0.5 for 2.
        if (playCameraClip(cameraMoveAnimName)) cameraAnimation->setSpeed(cameraMoveAnimName, moveSpeed * 0.25f);
    } else {
        playerMoving = false;
        playCameraClip(cameraIdleAnimName);
    }
}

// Clip names left empty in the scene mean "no clip" and are not looked up.
bool PlayerController::playCameraClip(const std::string& name) {
    return cameraAnimation && !name.empty() && cameraAnimation->play(name);
}

void PlayerController::Controll() {
    if (!characterController) return;
    CharacterController& body = *characterController;
    const bool grounded = body.isGrounded();

    // The fall speed may be gone by the time the body is grounded, so a hard fall is remembered in
    // the air and acted on in the first grounded frame.
    if (!grounded && body.velocity().y <= kHardFallSpeed && !legBreak) {
        legBreak = true;
    } else if (grounded && legBreak) {
        legBreak = false;
        PlayerLegsBreak();
        return;  // the break has set the crouched pose itself
    }

    // Clamped so that a long frame ends on the target and not past it. With a lerpSpeed of 10 and
    // a 0.02 s frame t is 0.2, and a height of 2 heading for 1 becomes 1.8.
    const float t = std::clamp(time().deltaTime() * lerpSpeed, 0.0f, 1.0f);
    const float targetHeight = crouch ? crouchHeight : normalHeight;
    body.height = body.height + (targetHeight - body.height) * t;
    // The centre sinks by half the lost height, so the capsule shrinks from the top: with a
    // normalHeight of 2 and a height of 1.8 it is at -0.1 and the bottom stays at -1.
    body.center = Vec3(0, -(normalHeight - body.height) / 2, 0);

    if (cameraTransform) {
        Transform& cam = cameraTransform->transform();
        Vec3 p = cam.localPosition();
        const float targetOffset = crouch ? cameraCrouchOffset : cameraNormalOffset;
        p.y = p.y + (targetOffset - p.y) * t;
        cam.setLocalPosition(p);
    }

    const Input& input = Input::of(world());
    if (grounded && input.getButtonDown("Crouch")) SetCrouch();
    if (input.getButtonDown("Drop")) dropHeldItem();
}

GameControll* PlayerController::control() {
    if (!gameControll) logWarn("game", "PlayerController '{}' has no gameControll", object().path());
    return gameControll.get();
}

void PlayerController::dropHeldItem() {
    // The item goes through gameControll's inventory, not the one awake found on this object.
    GameControll* gc = control();
    if (!gc) return;
    if (!gc->inventory) return logWarn("game", "GameControll '{}' has no inventory to drop from", gc->object().path());
    gc->inventory->DropItem();
}

void PlayerController::setCrouchIcon(const std::string& sprite) {
    if (crouchbuttonIcon) crouchbuttonIcon->sprite = sprite;
}

void PlayerController::SetCrouch() {
    TutorialLevels* tutorial = TutorialLevels::running();
    if (crouch) {
        // Returning here leaves the icon, the speed and the tutorial's torch as they were.
        if (CheckDistance() <= normalHeight) return;  // no head room: stay crouched
        crouch = false;
        setCrouchIcon(sitImage);
        moveSpeed = walkSpeed;
        if (tutorial && tutorial->torch) tutorial->torch->setActive(true);
    } else {
        crouch = true;
        setCrouchIcon(standImage);
        moveSpeed = crouchSpeed;
        if (!tutorial) return;
        if (tutorial->levelnum == 1) tutorial->fillvalue();
        if (tutorial->torch) tutorial->torch->setActive(false);
    }
}

// Sends a sphere of the capsule's radius up from the capsule's bottom and answers how far its
// centre travels. Under a flat ceiling 2.2 above the bottom a radius of 0.3 gives 1.9, which
// SetCrouch finds too low for a normalHeight of 2. The 3 answered for no hit lets the player stand
// only while normalHeight is below 3.
float PlayerController::CheckDistance() {
    if (!characterController) return kNoHeadRoomHit;
    const CharacterController& body = *characterController;
    const Vec3 bottom = transform().position() + body.center - Vec3(0, body.height / 2, 0);
    auto hit = Physics::sphereCast(bottom, body.radius, transform().up(), kHeadRoomReach, obstacleLayers);
    return hit ? hit->distance : kNoHeadRoomHit;
}

Vec3 PlayerController::sightPoint() const {
    const Vec3 origin = transform().position();
    if (!characterController) return origin;
    const CharacterController& body = *characterController;
    // A capsule is at least two radii tall, whatever its height says. A height of 2, a radius of
    // 0.3 and a sightBelowTop of 0.2 give 1 - 0.2 = 0.8 above the centre; the max below keeps a
    // large sightBelowTop from putting the point under the centre.
    const float top = std::max(body.height, 2 * body.radius) / 2 - sightBelowTop;
    return origin + body.center + transform().up() * std::max(top, 0.0f);
}

void PlayerController::PlayerLegsBreak() {
    if (GameControll* gc = control()) gc->ScreenBlood(1);
    // Looking around still works under this lock, as update turns the camera before testing it.
    lockedMovement = true;
    crouch = true;
    moveSpeed = crouchSpeed;
    if (characterController) {
        characterController->height = crouchHeight;
        // Keep the capsule's bottom on the floor: no blend runs while movement is locked.
        characterController->center = Vec3(0, -(normalHeight - crouchHeight) / 2, 0);
    }
    if (cameraTransform) cameraTransform->transform().setLocalPosition(Vec3(0, cameraCrouchOffset, 0));
    if (AS && legBreakSound) AS->playOneShot(legBreakSound);
    startSequence("WaitLegsFix", WaitLegsFix());
}

Sequence PlayerController::WaitLegsFix() {
    co_await seconds(legsFixTime);
    // Crouch and moveSpeed stay as the break set them, so the player is still crouched when
    // movement returns and gets up through SetCrouch.
    lockedMovement = false;
    if (GameControll* gc = control()) gc->ScreenBlood(0);
}

void PlayerController::FootStepPlay() {
    // The index is drawn from 1 upward, so a list of one clip would leave nothing to draw.
    if (footSteps.size() < 2)
        return logWarn("game", "PlayerController '{}' needs at least two footSteps", object().path());
    // The first clip is never played.
    const int index = world().random().range(1, static_cast<int>(footSteps.size()));
    if (!AS) return logWarn("game", "PlayerController '{}' has no AudioSource", object().path());
    // Slower steps are quieter: a moveSpeed of 3 gives 0.5, and 1.5 gives 0.25. The volume stays
    // set on AS, the source that legBreakSound plays on too.
    AS->volume = moveSpeed / 6;
    AS->playOneShot(stepForFloor(world(), transform().position(), footSteps[static_cast<size_t>(index)], index));
    if (TutorialLevels* tutorial = TutorialLevels::running(); tutorial && tutorial->levelnum <= 2) tutorial->fillvalue();
}

// Entering a hiding place would also stop the player's pending sequences; the only one
// is the leg recovery, and stopping it would keep movement locked for good, so a
// pending recovery runs on and ends as it would have.
void PlayerController::Hide(int state) {
    // Any state other than 1 counts as leaving. On entry the enemy is told of the hiding place
    // only if seePlayer holds at that moment.
    if (state == 1) {
        GameControll* gc = control();
        Enemy* mother = gc ? gc->enemy.get() : nullptr;
        if (mother && mother->seePlayer) mother->SendHidePlace();
        if (imageExitHidePlace) imageExitHidePlace->setActive(true);
    } else {
        if (imageExitHidePlace) imageExitHidePlace->setActive(false);
    }
}

// CatchPlayer schedules this by name two seconds after the attempt is lost; without a GameManger
// it does nothing.
void PlayerController::FailGame() {
    if (GameManger::instance) GameManger::instance->OnFail();
}

// Callers that use strings depend on these names, so a renamed method must keep its entry in step.
// "CatchPlayer" is bound to CatchPlayerWithoutClip, which takes the state alone, so a call by that
// name plays no camera clip in state 3.
HH_REGISTER_COMPONENT(PlayerController) {
    c.field("isPunishment", &PlayerController::isPunishment)
        .field("gameControll", &PlayerController::gameControll)
        .field("walkSpeed", &PlayerController::walkSpeed)
        .field("crouchSpeed", &PlayerController::crouchSpeed)
        .field("locked", &PlayerController::locked)
        .field("lockedMovement", &PlayerController::lockedMovement)
        .field("canBeCatchen", &PlayerController::canBeCatchen)
        .field("moveSpeed", &PlayerController::moveSpeed)
        .field("playerMoving", &PlayerController::playerMoving)
        .field("mouseSensetivity", &PlayerController::mouseSensetivity)
        .field("cameraTransform", &PlayerController::cameraTransform)
        .field("clampX", &PlayerController::clampX)
        .field("clampY", &PlayerController::clampY)
        .field("cameraAnimation", &PlayerController::cameraAnimation)
        .field("cameraHitAnimName", &PlayerController::cameraHitAnimName)
        .field("cameraIdleAnimName", &PlayerController::cameraIdleAnimName)
        .field("cameraMoveAnimName", &PlayerController::cameraMoveAnimName)
        .field("lerpSpeed", &PlayerController::lerpSpeed)
        .field("normalHeight", &PlayerController::normalHeight)
        .field("crouchHeight", &PlayerController::crouchHeight)
        .field("cameraNormalOffset", &PlayerController::cameraNormalOffset)
        .field("cameraCrouchOffset", &PlayerController::cameraCrouchOffset)
        .field("obstacleLayers", &PlayerController::obstacleLayers)
        .field("clampByY", &PlayerController::clampByY)
        .field("clampXaxis", &PlayerController::clampXaxis)
        .field("clampYaxis", &PlayerController::clampYaxis)
        .field("legsFixTime", &PlayerController::legsFixTime)
        .field("crouch", &PlayerController::crouch)
        .field("imageExitHidePlace", &PlayerController::imageExitHidePlace)
        .field("footSteps", &PlayerController::footSteps)
        .field("legBreakSound", &PlayerController::legBreakSound)
        .field("legBreak", &PlayerController::legBreak)
        .field("crouchbuttonIcon", &PlayerController::crouchbuttonIcon)
        .field("sitImage", &PlayerController::sitImage)
        .field("standImage", &PlayerController::standImage)
        .field("countingClips", &PlayerController::countingClips)
        .field("punishmentCounter", &PlayerController::punishmentCounter)
        .field("catchCamera", &PlayerController::catchCamera)
        .field("figureAnimator", &PlayerController::figureAnimator)
        .method("CatchPlayer", &PlayerController::CatchPlayerWithoutClip)
        .method("Hide", &PlayerController::Hide)
        .method("FailGame", &PlayerController::FailGame)
        .method("FootStepPlay", &PlayerController::FootStepPlay)
        .method("SetCrouch", &PlayerController::SetCrouch)
        .method("PlayerLegsBreak", &PlayerController::PlayerLegsBreak)
        .method("HidePlaceExit", &PlayerController::HidePlaceExit);
}

}  // namespace hh::game
