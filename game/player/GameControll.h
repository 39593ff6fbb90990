#pragma once
// The per-scene game control: spawn points, look sensitivity and volume from the
// store, the danger ambience (a heartbeat that fades in while Mother sees the player,
// with a sting as a chase starts), blood and fade overlays, lives with respawn, game over.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class PlayerController;
class Inventory;
class Enemy;

class GameControll : public Component {
public:
    int lifeCount = 3;
    Ref<PlayerController> player;
    Ref<Inventory> inventory;
    Ref<Enemy> enemy;
    Ref<Object> playerSpawnPoint;
    Ref<Object> enemySpawnPoint;
    Ref<AudioSource> dangerAmbient;
    bool pause = false;
    bool hideCursor = true;
    Ref<Animation> fadeScreen;
    Ref<Animation> bloodScreen;
    Ref<Animation> lifesCountScreen;
    std::string bloodPulsingAnimName;
    std::string bloodFadeAnimName;
    std::string fadeOutAnimName;
    std::string fadeInAnimName;
    std::string fadeDieAnimName;
    std::string fadeHideDieAnimName;
    Ref<Object> gameControllPanel;
    Ref<Object> mobileControllPanel;
    Ref<Object> pausePanel;
    Ref<Object> gameOverPanel;
    Ref<Object> gameWinPanel;
    Ref<Slider> volumeSlider;
    Ref<Slider> sensitivitySlider;
    Ref<Image> dropImage;
    Ref<Image> standImage;
    Ref<Image> crouchImage;
    Ref<Image> hidePlaceExitImage;
    Ref<Image> interactImage;

    void start() override;
    void update() override;

    void Respawn();
    void ScreenBlood(int state);
    void ScreenFade(int state);
    Sequence WaitKillAnim(float killTime);
    Sequence WaitFadeAnim(std::string name);
    Sequence WaitRestart();
    void GameOver();
    void AmbientChange();
    void playerenablecontroller();
    void PauseGame();
    void ConfigureApply();

private:
    void chaseSting();
    bool chaseSeen_ = false;  // Mother saw the player last frame
    bool stingWarned_ = false;
};

}  // namespace hh::game
