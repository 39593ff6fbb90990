#pragma once
// The first-person player: looking, walking with gravity, crouching with head room,
// dropping the held item, the hard-fall leg break, footsteps, hiding, and the player's
// side of being caught.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class GameControll;
class Inventory;
class HidePlace;

class PlayerController : public Component {
public:
    bool isPunishment = false;
    Ref<GameControll> gameControll;  // required
    Ref<Inventory> inventory;        // on the player's own object, found on creation
    float walkSpeed = 3;
    float crouchSpeed = 1.5f;
    bool locked = false;          // neither looks, moves nor uses any button
    bool lockedMovement = false;  // may look and leave a hiding place only
    bool canBeCatchen = false;    // the body's grounded flag, every frame
    Ref<CharacterController> characterController;  // found on creation
    float moveSpeed = 0;
    bool playerMoving = false;    // the body's speed exceeds 0.5
    float mouseSensetivity = 50;
    Ref<Object> cameraTransform;  // the camera node, a child of the body
    float clampX = 0;             // accumulated pitch, positive looks up
    float clampY = 0;             // accumulated yaw
    Ref<Animation> cameraAnimation;
    std::string cameraHitAnimName;
    std::string cameraIdleAnimName;
    std::string cameraMoveAnimName;
    float lerpSpeed = 10;
    float normalHeight = 1.8f;
    float crouchHeight = 1.0f;
    float cameraNormalOffset = 0.7f;
    float cameraCrouchOffset = 0.2f;
    LayerMask obstacleLayers = ~0;
    bool clampByY = false;
    Vec2 clampXaxis{-90, 90};
    Vec2 clampYaxis{-180, 180};
    float legsFixTime = 3;
    bool crouch = false;
    Ref<Object> imageExitHidePlace;
    Ref<HidePlace> hidePlace;  // the hiding place the player is in, or none
    Ref<AudioSource> AS;       // found on creation
    std::vector<AssetRef<AudioClip>> footSteps;
    AssetRef<AudioClip> legBreakSound;
    bool legBreak = false;
    Ref<Image> crouchbuttonIcon;
    std::string sitImage;      // sprite shown while standing
    std::string standImage;    // sprite shown while crouched
    std::vector<AssetRef<AudioClip>> countingClips;
    int punishmentCounter = 0;
    Ref<Object> catchCamera;       // a view from behind the player, on while he is caught: it shows his own figure
    Ref<Animator> figureAnimator;  // the player's own figure: walks with the body, "Caught" when seized

    void awake() override;
    void update() override;
    void lateUpdate() override;  // keeps the catch view on this side of walls

    // Where Mother's sight aims: the upper body, sightBelowTop under the top of the
    // capsule, so it sinks as the player crouches (the origin without a capsule).
    Vec3 sightPoint() const;
    static constexpr float sightBelowTop = 0.4f;

    void CatchPlayer(int state, const std::string& camHitName);
    void CatchPlayerWithoutClip(int state);  // by-name form without a clip name
    void releaseFromCatch();                 // on a respawn: back to the eyes, the figure stands idle
    void seizedBy(Object* catcherHead);      // the catch view keeps this head in sight until released
    void Hide(int state);
    void FailGame();
    void FootStepPlay();
    void SetCrouch();
    float CheckDistance();
    void PlayerLegsBreak();
    Sequence WaitLegsFix();
    void Movement();
    void CameraRotation();
    void ClampXAxis(float value);
    void ClampYAxis(float value);
    void Controll();
    void HidePlaceExit();

private:
    GameControll* control();                       // the game control, logged when missing
    bool playCameraClip(const std::string& name);  // false without a player or a name
    void dropHeldItem();                           // the game control's inventory drops
    void showSeized();                             // the catch view on, the figure caught
    Vec3 catchViewOffset_{0, 0, 0};                // the catch view's place as the scene set it
    Quat catchViewTurn_{1, 0, 0, 0};               // and its turn
    Ref<Object> catcherHead_;                      // who holds him, while a catch lasts
    void setCrouchIcon(const std::string& sprite);
};

}  // namespace hh::game
