/*
 * Runs a level from first spawn to game over. start() and WaitRestart() both go through Respawn(),
 * which puts player and enemy back at their spawn points and clears what the last life left
 * behind. A death enters through ScreenFade(2) or ScreenFade(3) and runs as a chain of sequences:
 * wait, fade, take a life, show the count, respawn; on the last life the chain stops at
 * GameOver(). Apart from that, update() moves the danger volume each frame, and the pause and
 * settings methods act on the time scale, pointer, store and sliders.
 */
#include "game/player/GameControll.h"

#include "game/characters/Enemy.h"
#include "game/economy/StoreKeys.h"
#include "game/player/HidePlace.h"
#include "game/player/Inventory.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

namespace hh::game {
namespace {

constexpr float kAmbientFadeIn = 0.5f;     // volume per second while Mother sees the player
constexpr float kAmbientFadeOut = 0.125f;  // volume per second otherwise
constexpr float kStingBelow = 0.25f;       // a chase stings when the danger had faded below this
constexpr float kEnableBodyDelay = 0.5f;   // the body comes back this long after a (re)spawn
constexpr float kLivesShownFor = 3;

// Both helpers skip unset references, so a scene may leave out a panel or an overlay without the
// callers having to check.
void setActive(const Ref<Object>& o, bool active) {
    if (o) o->setActive(active);
}

void playClip(const Ref<Animation>& player, const std::string& clip) {
    if (player && !clip.empty()) player->play(clip);
}

}  // namespace

// The time scale is set first because PauseGame() may have left it at 0. The player is held and
// the enemy switched off until Respawn() has put both in place.
void GameControll::start() {
    world().time().setTimeScale(1);
    if (hideCursor) {
        Input& input = Input::of(world());
        input.setPointerVisible(false);
        input.setPointerLocked(true);
    }
    if (!player) logWarn("game", "GameControll '{}' has no player", object().path());
    if (player) player->locked = true;
    if (enemy) enemy->object().setActive(false);
    Respawn();

    Store& store = Store::of(world());
    const float volume = keys::storedVolume(store);
    AudioListener::setVolume(volume);
    // Set without notifying, so showing the stored value does not count as the user moving the
    // slider.
    if (volumeSlider) volumeSlider->setValueWithoutNotify(volume);
    const float sensitivity = keys::storedSensitivity(store);
    if (player) player->mouseSensetivity = sensitivity;
    if (sensitivitySlider) sensitivitySlider->setValueWithoutNotify(sensitivity);

    invoke("playerenablecontroller", kEnableBodyDelay);
}

void GameControll::update() { AmbientChange(); }

// Also serves the first spawn. With a spawn point unset, that character stays where it is but the
// rest of its state is still reset.
void GameControll::Respawn() {
    if (enemy) enemy->object().setActive(true);
    if (player) {
        PlayerController& p = *player;
        // The place is dropped before Hide(0), the same order HidePlace::ExitHidePlace() uses.
        p.hidePlace.reset();
        p.Hide(0);  // the leave button goes with the hiding place
        p.clampByY = false;
        p.clampXaxis = Vec2(-90, 90);
        if (playerSpawnPoint) {
            const Transform& spawn = playerSpawnPoint->transform();
            p.transform().setPositionAndRotation(spawn.position(), spawn.rotation());
        }
    }
    if (enemy && enemySpawnPoint) {
        const Transform& spawn = enemySpawnPoint->transform();
        enemy->transform().setPositionAndRotation(spawn.position(), spawn.rotation());
    }
    // Control returns only after both characters have been moved, so the player cannot act from
    // the old position. The camera's local rotation is cleared too, so he looks the way the spawn
    // point faces.
    if (player) {
        PlayerController& p = *player;
        p.locked = false;
        p.lockedMovement = false;
        if (p.cameraTransform) p.cameraTransform->transform().setLocalRotation(kIdentity);
        playClip(p.cameraAnimation, p.cameraIdleAnimName);
        p.releaseFromCatch();
    }
    // Her state is reset after the move, and the fade-out comes last, so the screen clears on a
    // finished scene.
    if (enemy) enemy->RestartEnemyStats();
    ScreenFade(0);
}

void GameControll::AmbientChange() {
    if (!dangerAmbient) return;
    const float dt = time().deltaTime();
    float& volume = dangerAmbient->volume;
    const bool seen = enemy && enemy->seePlayer;
    // Tested before chaseSeen_ and the volume change, so just the first frame of a sighting can
    // sting. After full volume she must lose him for (1 - 0.25) / 0.125 = 6 s before another
    // sting; a shorter break stays silent.
    if (seen && !chaseSeen_ && volume < kStingBelow) chaseSting();
    chaseSeen_ = seen;
    // Rises from 0 to 1 in 2 s and falls back in 8 s, whatever the frame rate, since the step is
    // scaled by dt. The clamps keep the last step from overshooting.
    if (seen) {
        if (volume < 1) volume = std::min(1.0f, volume + kAmbientFadeIn * dt);
    } else {
        if (volume > 0) volume = std::max(0.0f, volume - kAmbientFadeOut * dt);
    }
}

// The moment she starts a chase is felt at once, before the heartbeat has faded in: a
// sting heard where the player's ears are.
void GameControll::chaseSting() {
    std::string error;
    auto sting = world().assets().load<AudioClip>("chase_sting", error);
    if (!sting) {
        // Loading is tried again at each chase, but a failure is logged once per component, so a
        // missing sound does not fill the log.
        if (!stingWarned_) logWarn("game", "GameControll '{}': {}", object().path(), error);
        stingWarned_ = true;
        return;
    }
    const Object* ears = player ? (player->cameraTransform ? player->cameraTransform.get() : &player->object()) : nullptr;
    // Uses the camera, then the player's object, then the ambience source. The last needs no check
    // because AmbientChange(), the caller, has already returned when dangerAmbient is unset.
    AudioSource::playClipAtPoint(sting, ears ? ears->transform().position() : dangerAmbient->transform().position());
}

// 1 starts the pulsing and 0 fades it; other values leave the overlay as it is.
void GameControll::ScreenBlood(int state) {
    if (state == 1)
        playClip(bloodScreen, bloodPulsingAnimName);
    else if (state == 0)
        playClip(bloodScreen, bloodFadeAnimName);
}

void GameControll::ScreenFade(int state) {
    switch (state) {
    case 0: playClip(fadeScreen, fadeOutAnimName); break;
    case 1: playClip(fadeScreen, fadeInAnimName); break;
    // 2 and 3 differ only in how long the kill is watched, 3 s or 4 s. Both cost a life, unlike 0
    // and 1, which just play a clip.
    case 2: startSequence(WaitKillAnim(3)); break;
    case 3: startSequence(WaitKillAnim(4)); break;
    default: break;
    }
}

Sequence GameControll::WaitKillAnim(float killTime) {
    co_await seconds(killTime);
    // The clip starts here and WaitFadeAnim() waits out its length, so both must be given the same
    // name.
    playClip(fadeScreen, fadeInAnimName);
    co_await WaitFadeAnim(fadeInAnimName);
}

// The fade has covered the screen: one life less and a respawn, or the end.
Sequence GameControll::WaitFadeAnim(std::string name) {
    // The name is a by-value parameter, so the sequence owns it across the wait. Without a fade
    // screen or a name the wait is 0 s and the life is still taken.
    co_await seconds(fadeScreen && !name.empty() ? fadeScreen->clipLength(name) : 0.0f);
    // From 3 lives, the first two deaths leave 2 and 1 and lead to a respawn; the third finds 1
    // and ends the game, with lifeCount still at 1.
    if (lifeCount < 2) {
        GameOver();
        co_return;
    }
    lifeCount -= 1;
    if (lifesCountScreen) {
        lifesCountScreen->object().setActive(true);
        lifesCountScreen->play("LifesCount");
        // The count is written to the Text on the first child of the animated object. If that is
        // missing, a warning is logged and the respawn goes on.
        Transform* first = lifesCountScreen->transform().child(0);
        Text* text = first ? first->object().getComponent<Text>() : nullptr;
        if (text)
            text->text = std::to_string(lifeCount);
        else
            logWarn("game", "GameControll '{}': lifesCountScreen has no text in its first child", object().path());
    }
    co_await WaitRestart();
}

Sequence GameControll::WaitRestart() {
    co_await seconds(kLivesShownFor);
    if (lifesCountScreen) lifesCountScreen->object().setActive(false);
    // Runs while the fade still covers the view; Respawn() itself plays the fade-out. The body
    // follows after the same delay as in start().
    Respawn();
    invoke("playerenablecontroller", kEnableBodyDelay);
}

void GameControll::GameOver() {
    // Clears the saved-game flag, so a finished game is no longer marked as one to continue.
    Store::of(world()).setInt(keys::hasSaveGame, 0);
    setActive(gameOverPanel, true);
}

void GameControll::playerenablecontroller() {
    if (player && player->characterController) player->characterController->setEnabled(true);
    // Drops other pending calls of the same name, so overlapping respawns do not enable the body
    // again later.
    cancelInvoke("playerenablecontroller");
}

void GameControll::PauseGame() {
    Input& input = Input::of(world());
    // Flipped first; the panel, time scale and pointer below all follow the new value, so one
    // method both pauses and resumes.
    pause = !pause;
    setActive(pausePanel, pause);
    world().time().setTimeScale(pause ? 0.0f : 1.0f);
    input.setPointerVisible(pause);
    input.setPointerLocked(!pause);
}

void GameControll::ConfigureApply() {
    Store& store = Store::of(world());
    if (volumeSlider) store.setFloat(keys::volume, volumeSlider->value());
    if (sensitivitySlider) store.setFloat(keys::sensitivity, sensitivitySlider->value());
    // Read back from the store after writing, so a scene without one of the sliders applies the
    // stored value, or the default if none is stored.
    AudioListener::setVolume(store.getFloat(keys::volume, keys::volumeDefault));
    if (player) player->mouseSensetivity = store.getFloat(keys::sensitivity, keys::sensitivityDefault);
}

// The string "playerenablecontroller" is also the one given to invoke() and cancelInvoke(), so a
// rename must change them all together.
HH_REGISTER_COMPONENT(GameControll) {
    c.field("lifeCount", &GameControll::lifeCount)
        .field("player", &GameControll::player)
        .field("inventory", &GameControll::inventory)
        .field("enemy", &GameControll::enemy)
        .field("playerSpawnPoint", &GameControll::playerSpawnPoint)
        .field("enemySpawnPoint", &GameControll::enemySpawnPoint)
        .field("dangerAmbient", &GameControll::dangerAmbient)
        .field("pause", &GameControll::pause)
        .field("hideCursor", &GameControll::hideCursor)
        .field("fadeScreen", &GameControll::fadeScreen)
        .field("bloodScreen", &GameControll::bloodScreen)
        .field("lifesCountScreen", &GameControll::lifesCountScreen)
        .field("bloodPulsingAnimName", &GameControll::bloodPulsingAnimName)
        .field("bloodFadeAnimName", &GameControll::bloodFadeAnimName)
        .field("fadeOutAnimName", &GameControll::fadeOutAnimName)
        .field("fadeInAnimName", &GameControll::fadeInAnimName)
        .field("fadeDieAnimName", &GameControll::fadeDieAnimName)
        .field("fadeHideDieAnimName", &GameControll::fadeHideDieAnimName)
        .field("gameControllPanel", &GameControll::gameControllPanel)
        .field("mobileControllPanel", &GameControll::mobileControllPanel)
        .field("pausePanel", &GameControll::pausePanel)
        .field("gameOverPanel", &GameControll::gameOverPanel)
        .field("gameWinPanel", &GameControll::gameWinPanel)
        .field("volumeSlider", &GameControll::volumeSlider)
        .field("sensitivitySlider", &GameControll::sensitivitySlider)
        .field("dropImage", &GameControll::dropImage)
        .field("standImage", &GameControll::standImage)
        .field("crouchImage", &GameControll::crouchImage)
        .field("hidePlaceExitImage", &GameControll::hidePlaceExitImage)
        .field("interactImage", &GameControll::interactImage)
        .method("Respawn", &GameControll::Respawn)
        .method("ScreenBlood", &GameControll::ScreenBlood)
        .method("ScreenFade", &GameControll::ScreenFade)
        .method("GameOver", &GameControll::GameOver)
        .method("AmbientChange", &GameControll::AmbientChange)
        .method("playerenablecontroller", &GameControll::playerenablecontroller)
        .method("PauseGame", &GameControll::PauseGame)
        .method("ConfigureApply", &GameControll::ConfigureApply);
}

}  // namespace hh::game
