/*
 * Runs one scene's play on a few timers and button handlers. start() finds the ad manager and the
 * wallet, and update() counts play time and opens an advertisement break each time the count
 * reaches 60 s. Delayed steps go through invoke() with a method's name, so many handlers come in
 * pairs: one shows an object and queues the other, which hides it. Pause, fail, the breaks and the
 * skip flow share currentTime, the canvas order and the world's time scale, so a handler that
 * changes one of these relies on its counterpart to put it back.
 */
#include "game/flow/GameManger.h"

#include "game/ads/Ads_Manager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/StoreKeys.h"
#include "game/shell/ToastUtils.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <string>

namespace hh::game {
namespace {

constexpr float kAdBreakEvery = 60;     // seconds of unpaused play between breaks
constexpr float kAdBreakNotice = 2;     // the notice before the break's interstitial

// Skips a null reference, so a scene can leave out objects it doesn't use and the handlers below
// still run through their other steps.
void setActive(const Ref<Object>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

// Set in awake() so that other components can find the manager; MissionComplete refreshes the coin
// text through it. A second manager leaves the first in place.
void GameManger::awake() {
    if (!instance) instance = this;
}

void GameManger::onEnable() { startSequence(cycleMonsters()); }

// After each activation of the manager the scene's hit targets go off at 1.5 s and
// come back on 1 s later.
Sequence GameManger::cycleMonsters() {
    co_await seconds(1.5f);
    setMonstersActive(false);
    co_await seconds(1);
    setMonstersActive(true);
}

// Null entries in monsters are passed over by setActive().
void GameManger::setMonstersActive(bool active) {
    for (auto& m : monsters) setActive(m, active);
}

void GameManger::start() {
    currentTime = 0;
    mediation = world().findObjectOfType<Ads_Manager>();
    // Must come before ShowCoins(), which reads coinsmanager and does nothing while it is null.
    coinsmanager = CoinsManager::instance;
    ShowCoins();
    // The opening chain of a gameplay scene: the voice line at 4 s, then Father 2 s later, so
    // about 6 s after start. A punishment scene has neither.
    if (!isPunishment) invoke("play_First_audio", 4);
    // Additive loading keeps this scene, and with it the manager, alive beside the loaded one.
    if (basement) world().scenes().loadScene("BasementEnvironment", LoadMode::Additive);
    // Runs last, so the stored count is what stays on screen, also when there is no wallet and
    // ShowCoins() wrote nothing.
    showStoredCoins();
}

// Punishment scenes leave here at once, so they have no timed breaks.
void GameManger::update() {
    if (isPunishment) return;
    currentTime += time().deltaTime();
    if (currentTime < kAdBreakEvery) return;
    // The count restarts when the notice appears, not when the advertisement does. With breaks at
    // 60 s and 120 s of play, the interstitials are asked for at about 62 s and 122 s.
    currentTime = 0;
    // Order 3 lifts the canvas for the notice; showinterAd() sets it back to 0 after the 2 s.
    setSortingOrder(3);
    setActive(adloadingtext, true);
    invoke("showinterAd", kAdBreakNotice);
    // Each break also switches the hit targets on again, whatever had switched them off.
    setMonstersActive(true);
}

void GameManger::setSortingOrder(int order) {
    if (canvas)
        canvas->sortingOrder = order;
    else
        logWarn("game", "GameManger '{}' has no canvas", object().path());
}

// Reads the count from the store rather than from the wallet object, so it works in a scene
// without a CoinsManager.
void GameManger::showStoredCoins() {
    if (coinsText) coinsText->text = std::to_string(Store::of(world()).getInt(keys::coins));
}

bool GameManger::internetReachable() const { return isInternetReachable(world()); }

void GameManger::loadByIndex(int index) {
    // A negative index means the active scene has no place in the build list. The targets are
    // computed from that index, so -1 would give -2 for home from a gameplay scene; the change is
    // refused and logged instead.
    if (world().scenes().activeBuildIndex() < 0)
        return logWarn("game", "the active scene is not in the build list; no scene change");
    world().scenes().loadScene(index);
}

void GameManger::playClip(int index) {
    if (!au_gamemanager) return logWarn("game", "GameManger '{}' has no au_gamemanager", object().path());
    // The size is cast to int so that a negative index is compared as a signed number. With two
    // clips, index 2 is logged and nothing plays.
    if (index < 0 || index >= static_cast<int>(Audios.size()))
        return logWarn("game", "GameManger '{}': no clip at Audios[{}]", object().path(), index);
    au_gamemanager->clip = Audios[static_cast<size_t>(index)];
    au_gamemanager->play();
}

// The end of the break begun in update(): the notice goes off before the interstitial is asked
// for, then the canvas drops back to order 0.
void GameManger::showinterAd() {
    setActive(adloadingtext, false);
    InterstialAd();
    setSortingOrder(0);
    // Clears calls still waiting under this name, since the method is also registered and can be
    // run directly.
    cancelInvoke("showinterAd");
}

// A missing source or clip is only logged by playClip(), so Father still appears 2 s later.
void GameManger::play_First_audio() {
    playClip(0);
    cancelInvoke("play_First_audio");
    invoke("FatherActive", 2);
}

void GameManger::FatherActive() {
    setActive(Father, true);
    cancelInvoke("FatherActive");
}

void GameManger::MOMhasKey() { playClip(2); }

// Stops the world's time and swaps the controls for the pause panel. A pause asks for its own
// interstitial, so the break count starts over: after a pause at 55 s the next break is a full 60
// s of play away.
void GameManger::OnPause() {
    world().time().setTimeScale(0);
    currentTime = 0;
    setActive(Player_Controller, false);
    setActive(Pause_Panel, true);
    setSortingOrder(3);
    InterstialAd();
}

// Undoes OnPause() step by step: time scale, controls, panel and canvas order. currentTime stays
// at the 0 set there.
void GameManger::OnResume() {
    world().time().setTimeScale(1);
    setActive(Player_Controller, true);
    setActive(Pause_Panel, false);
    setSortingOrder(0);
}

// Like OnPause(), but with the fail panel and no change of canvas order. The way out is
// OnRestart() or OnHome(), which both set the time scale back to 1.
void GameManger::OnFail() {
    world().time().setTimeScale(0);
    currentTime = 0;
    setActive(Player_Controller, false);
    setActive(Fail_Panel, true);
    InterstialAd();
}

// Scene changes go by build index: each gameplay scene sits right after the menu it
// returns to, and each punishment scene right after its gameplay scene.
void GameManger::OnRestart() {
    // Pause and fail leave the scale at 0, so it is restored before the scene changes.
    world().time().setTimeScale(1);
    const int index = world().scenes().activeBuildIndex();
    if (isPunishment) {
        InterstialAd();
        // Goes back to the gameplay scene, not to the punishment scene: from index 3 this loads 2.
        // A restart during gameplay reloads its own index and asks for no interstitial.
        loadByIndex(index - 1);
    } else {
        loadByIndex(index);
    }
}

void GameManger::OnHome() {
    world().time().setTimeScale(1);
    InterstialAd();
    // With the menu at 1, gameplay at 2 and punishment at 3, home is 2 - 1 = 1 or 3 - 2 = 1.
    loadByIndex(world().scenes().activeBuildIndex() - (isPunishment ? 2 : 1));
}

// Passes on the manager found at start, which is null when the scene has none.
void GameManger::InterstialAd() { interstitial(mediation.get()); }

// The skip buttons: an interstitial for the skip. Whatever keeps the interstitial from
// showing (no network, no manager, none loaded), the toast is "No Internet Connection!".
void GameManger::On_Skip_FirstCutscene() {
    interstitialForReward(world(), mediation.get(), [this] { After_Startcutscene(); }, kNoInternetConnection,
                          kNoInternetConnection);
}

// Leaves the cutscene and hands over to the player. It is the callback of the skip button and is
// also registered, so it can be run without an advertisement.
void GameManger::After_Startcutscene() {
    setActive(startCutscene, false);
    setActive(player, true);
    setActive(Player_Controller, true);
    // Time spent in the cutscene does not count towards the first break.
    currentTime = 0;
    Store& store = Store::of(world());
    // The rating panel opens once per store: the key is written before the panel shows, so later
    // runs skip this block. The controls that were just switched on go off again while the panel
    // is up.
    if (!store.hasKey(keys::inGameRating)) {
        store.setInt(keys::inGameRating, 1);
        setActive(Player_Controller, false);
        setActive(RateusPannel, true);
    }
    // start() queues the same name, and play_First_audio() clears what is still waiting under it
    // when it runs.
    invoke("play_First_audio", 4);
}

// Does nothing outside a punishment scene. The skip leads to the fail panel, and OnFail() also
// stops time.
void GameManger::OnSkip_Punishment() {
    if (!isPunishment) return;
    interstitialForReward(world(), mediation.get(), [this] { OnFail(); }, kNoInternetConnection,
                          kNoInternetConnection);
}

void GameManger::AdBreakTimer() {
    setActive(Ad_Break, true);
    stopSequence("adbreakcorotune");  // a second press restarts the countdown
    startSequence("adbreakcorotune", adbreakcorotune());
}

// Shows 3 for 1.8 s, then 2 and 1 for 1 s each, so the interstitial is asked for 3.8 s after the
// start. The network is checked once, before the countdown; without it the panel closes again at
// once with a toast.
Sequence GameManger::adbreakcorotune() {
    if (!internetReachable()) {
        ToastUtils::send(kNoInternetConnection);
        setActive(Ad_Break, false);
        setSortingOrder(0);
        co_return;
    }
    setTimerText("3");
    co_await seconds(1.8f);
    setTimerText("2");
    co_await seconds(1);
    setTimerText("1");
    co_await seconds(1);
    InterstialAd();
    setActive(Ad_Break, false);
    setSortingOrder(0);
}

void GameManger::setTimerText(const char* digit) {
    if (adbreakTimer) adbreakTimer->text = digit;
}

// Shows the loading screen for 2 s before ShowAdOnScreen() takes it down and asks for the
// interstitial.
void GameManger::OnAdsScreenPanel() {
    setActive(AdLoadingScreen, true);
    invoke("ShowAdOnScreen", 2);
}

void GameManger::ShowAdOnScreen() {
    setActive(AdLoadingScreen, false);
    InterstialAd();
    setSortingOrder(0);
}

void GameManger::setcanvasorder() { setSortingOrder(0); }

void GameManger::UnlockDoorImage() {
    setActive(DoorunlockImage, true);
    invoke("offunlcokdoorimage", 3);
}

void GameManger::offunlcokdoorimage() {
    setActive(DoorunlockImage, false);
    cancelInvoke("offunlcokdoorimage");
}

// Shows the wallet object's count; the text stays as it was if either the wallet or the text is
// missing.
void GameManger::ShowCoins() {
    if (coinsmanager && coinsText) coinsText->text = std::to_string(coinsmanager->Get_Coins());
}

void GameManger::OnScreenCoinsEffect() {
    setActive(onscreeneffect, true);
    invoke("onscreencoinsfalls", 2);
}

void GameManger::onscreencoinsfalls() {
    setActive(onscreeneffect, false);
    cancelInvoke("onscreencoinsfalls");
}

// Both coin offers end here. The coins are paid first, through the wallet object or straight into
// the store, because showStoredCoins() then reads the stored total. After that cashholder shows
// for 15 s, until themonsterisback() swaps it for Died_Monster.
void GameManger::payCoins(int coins) {
    setActive(coinspanel, false);
    if (coinsmanager)
        coinsmanager->Add_Coins(coins);
    else
        CoinsManager::deposit(Store::of(world()), coins);
    showStoredCoins();
    setActive(cashholder, true);
    diedmonsterback(15);
}

void GameManger::getfiftycoins() { payCoins(50); }

// The 100 coins are paid in rewardcoins(), the callback handed to the rewarded video, and not
// here. getfiftycoins() pays its 50 without a video.
void GameManger::getcoins() {
    rewardedVideo(Ads_Manager::instance.get(), RewardUserDelegate(this, &GameManger::rewardcoins));
}

void GameManger::rewardcoins() { payCoins(100); }

void GameManger::gethint() {
    rewardedVideo(mediation.get(), RewardUserDelegate(this, &GameManger::rewardhint));
}

void GameManger::rewardhint() { setActive(hintpanel, true); }

void GameManger::diedmonsterback(float delay) {
    // The scale is put back to 1 before the delay is queued, in case the offer was opened while
    // time stood still.
    world().time().setTimeScale(1);
    invoke("themonsterisback", delay);
}

void GameManger::themonsterisback() {
    setActive(cashholder, false);
    setActive(Died_Monster, true);
    cancelInvoke("themonsterisback");
}

// The names given to invoke() above are registered here as methods. Renaming one means changing
// the string, its cancelInvoke() and this entry together, odd spellings included. mediation and
// coinsmanager are left out because start() fills them.
HH_REGISTER_COMPONENT(GameManger) {
    c.field("isPunishment", &GameManger::isPunishment)
        .field("basement", &GameManger::basement)
        .field("au_gamemanager", &GameManger::au_gamemanager)
        .field("Audios", &GameManger::Audios)
        .field("Player_Controller", &GameManger::Player_Controller)
        .field("Pause_Panel", &GameManger::Pause_Panel)
        .field("Fail_Panel", &GameManger::Fail_Panel)
        .field("AdLoadingScreen", &GameManger::AdLoadingScreen)
        .field("Ad_Break", &GameManger::Ad_Break)
        .field("RoboticCleaner", &GameManger::RoboticCleaner)
        .field("PunchingBagPannel", &GameManger::PunchingBagPannel)
        .field("LaserLightPannel", &GameManger::LaserLightPannel)
        .field("RateusPannel", &GameManger::RateusPannel)
        .field("getbuttonVideo", &GameManger::getbuttonVideo)
        .field("DoorunlockImage", &GameManger::DoorunlockImage)
        .field("adbreakTimer", &GameManger::adbreakTimer)
        .field("coinsText", &GameManger::coinsText)
        .field("onscreeneffect", &GameManger::onscreeneffect)
        .field("Father", &GameManger::Father)
        .field("startCutscene", &GameManger::startCutscene)
        .field("player", &GameManger::player)
        .field("ingameRandomsounds", &GameManger::ingameRandomsounds)
        .field("findkey", &GameManger::findkey)
        .field("currentTime", &GameManger::currentTime)
        .field("Died_Monster", &GameManger::Died_Monster)
        .field("monsters", &GameManger::monsters)
        .field("bloodparticles", &GameManger::bloodparticles)
        .field("coinspanel", &GameManger::coinspanel)
        .field("canvas", &GameManger::canvas)
        .field("adloadingtext", &GameManger::adloadingtext)
        .field("cashholder", &GameManger::cashholder)
        .field("hintpanel", &GameManger::hintpanel)
        .method("OnPause", &GameManger::OnPause)
        .method("OnResume", &GameManger::OnResume)
        .method("OnFail", &GameManger::OnFail)
        .method("OnRestart", &GameManger::OnRestart)
        .method("OnHome", &GameManger::OnHome)
        .method("On_Skip_FirstCutscene", &GameManger::On_Skip_FirstCutscene)
        .method("After_Startcutscene", &GameManger::After_Startcutscene)
        .method("OnSkip_Punishment", &GameManger::OnSkip_Punishment)
        .method("play_First_audio", &GameManger::play_First_audio)
        .method("FatherActive", &GameManger::FatherActive)
        .method("MOMhasKey", &GameManger::MOMhasKey)
        .method("InterstialAd", &GameManger::InterstialAd)
        .method("showinterAd", &GameManger::showinterAd)
        .method("AdBreakTimer", &GameManger::AdBreakTimer)
        .method("OnAdsScreenPanel", &GameManger::OnAdsScreenPanel)
        .method("ShowAdOnScreen", &GameManger::ShowAdOnScreen)
        .method("setcanvasorder", &GameManger::setcanvasorder)
        .method("UnlockDoorImage", &GameManger::UnlockDoorImage)
        .method("offunlcokdoorimage", &GameManger::offunlcokdoorimage)
        .method("ShowCoins", &GameManger::ShowCoins)
        .method("OnScreenCoinsEffect", &GameManger::OnScreenCoinsEffect)
        .method("onscreencoinsfalls", &GameManger::onscreencoinsfalls)
        .method("getfiftycoins", &GameManger::getfiftycoins)
        .method("getcoins", &GameManger::getcoins)
        .method("rewardcoins", &GameManger::rewardcoins)
        .method("gethint", &GameManger::gethint)
        .method("rewardhint", &GameManger::rewardhint)
        .method("diedmonsterback", &GameManger::diedmonsterback)
        .method("themonsterisback", &GameManger::themonsterisback);
}

}  // namespace hh::game
