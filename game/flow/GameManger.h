#pragma once
// The manager of one gameplay (or punishment) scene: the start of play, the
// advertisement break every 60 s of play, pause, fail, restart and home by build
// index, the skip flows, the coin and hint rewards and the on-screen coin count.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class Ads_Manager;
class CoinsManager;

class GameManger : public Component {
public:
    static inline Ref<GameManger> instance;  // the live manager of the current scene (first one wins)

    Ref<Ads_Manager> mediation;      // found at start by a scene-wide search; may be absent
    Ref<CoinsManager> coinsmanager;  // the wallet's instance at start; may be absent
    bool isPunishment = false;
    bool basement = true;            // load "BasementEnvironment" additively at start
    Ref<AudioSource> au_gamemanager;
    std::vector<AssetRef<AudioClip>> Audios;  // 0: first voice line; 2: MOMhasKey's line
    Ref<Object> Player_Controller;
    Ref<Object> Pause_Panel;
    Ref<Object> Fail_Panel;
    Ref<Object> AdLoadingScreen;
    Ref<Object> Ad_Break;
    Ref<Object> RoboticCleaner;
    Ref<Object> PunchingBagPannel;
    Ref<Object> LaserLightPannel;
    Ref<Object> RateusPannel;
    Ref<Object> getbuttonVideo;
    Ref<Object> DoorunlockImage;
    Ref<Text> adbreakTimer;
    Ref<Text> coinsText;
    Ref<Object> onscreeneffect;
    Ref<Object> Father;
    Ref<Object> startCutscene;
    Ref<Object> player;
    Ref<AudioSource> ingameRandomsounds;
    AssetRef<AudioClip> findkey;
    float currentTime = 0;           // play time since the last advertisement break
    Ref<Object> Died_Monster;
    std::vector<Ref<Object>> monsters;
    std::string bloodparticles;      // prefab of the blood effect
    Ref<Object> coinspanel;
    Ref<Canvas> canvas;
    Ref<Object> adloadingtext;
    Ref<Object> cashholder;
    Ref<Object> hintpanel;

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;

    void OnPause();
    void OnResume();
    void OnFail();
    void OnRestart();
    void OnHome();
    void On_Skip_FirstCutscene();
    void After_Startcutscene();
    void OnSkip_Punishment();
    void play_First_audio();
    void FatherActive();
    void MOMhasKey();
    void InterstialAd();
    void showinterAd();
    void AdBreakTimer();
    void OnAdsScreenPanel();
    void ShowAdOnScreen();
    void setcanvasorder();
    void UnlockDoorImage();
    void offunlcokdoorimage();
    void ShowCoins();
    void OnScreenCoinsEffect();
    void onscreencoinsfalls();
    void getfiftycoins();
    void getcoins();
    void rewardcoins();
    void gethint();
    void rewardhint();
    void diedmonsterback(float time);
    void themonsterisback();

private:
    Sequence cycleMonsters();      // off at 1.5 s, on again 1 s later, after each activation
    Sequence adbreakcorotune();    // the countdown of AdBreakTimer, known by this name
    void setMonstersActive(bool active);
    void setSortingOrder(int order);  // of canvas
    void setTimerText(const char* digit);
    void showStoredCoins();        // coinsText from the stored "coins"
    void payCoins(int coins);      // the end of a coin offer: pay through the wallet, show, bring the target back
    void playClip(int index);      // Audios[index] on au_gamemanager
    void loadByIndex(int index);
    bool internetReachable() const;
};

}  // namespace hh::game
