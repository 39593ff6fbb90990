/*
 * Runs the main menu's buttons, most of which are small handlers called by their registered names.
 * Panel changes follow one pattern: FallsAllPanels hides the set, then one panel is shown. Play
 * works with two delayed calls instead, and the coin labels are refreshed from the store, which
 * holds the balance. Web pages open through one helper, with addresses taken from the service
 * settings.
 */
#include "game/shell/Mainmenu.h"

#include "game/ads/Ads_Manager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/StoreKeys.h"
#include "game/shell/ToastUtils.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Settings.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"

#include <string>

namespace hh::game {
namespace {

// Panels are optional scene references, so an unset one is skipped.
void setActive(const Ref<Object>& o, bool active) {
    if (o) o->setActive(active);
}

void open(World& w, const std::string& address) { AndroidBridge::of(w).openAddress(address); }

}  // namespace

void Mainmenu::start() {
    // Other components reach the menu through this reference, so they must read it after this
    // start has run.
    if (!instance) instance = this;
    mediation = world().findObjectOfType<Ads_Manager>();
    updatecoins();
}

void Mainmenu::updatecoins() {
    // Read from the store on each call, so coins changed elsewhere show up after the next refresh.
    const std::string coins = std::to_string(Store::of(world()).getInt(keys::coins));
    for (auto& label : coinText)
        if (label) label->text = coins;
}

void Mainmenu::showcoin() { updatecoins(); }

void Mainmenu::FallsAllPanels() {
    // loadingPanel is left out on purpose of the list: a panel change during Play's delay doesn't
    // hide the loading screen. A new panel has to be added here or it will stay up beside the
    // others.
    for (auto* panel : {&mainmenuPanel, &exitPanel, &rateusPanel, &moreappsPanel, &modePanel, &characterPanel})
        setActive(*panel, false);
}

void Mainmenu::Eixt() {
    FallsAllPanels();
    // Has to follow FallsAllPanels, which would hide this panel again.
    setActive(exitPanel, true);
}

void Mainmenu::Yes_Exit() { Application::of(world()).quit(); }

void Mainmenu::No_Exit() {
    FallsAllPanels();
    setActive(mainmenuPanel, true);
}

void Mainmenu::Character_Selections() {
    FallsAllPanels();
    setActive(characterPanel, true);
}

void Mainmenu::Play() {
    setActive(loadingPanel, true);
    // Both delays count from the press, so the interstitial is requested 2 s before the scene
    // loads. The strings must match the method names.
    invoke("ShowLoadingInter", 4);
    invoke("LoadGamePlay", 6);
}

void Mainmenu::ShowLoadingInter() { interstitial(mediation.get()); }

void Mainmenu::LoadGamePlay() { world().scenes().loadScene("DemonRealm"); }

void Mainmenu::showinter() { interstitial(mediation.get()); }

void Mainmenu::AddCoins_AD() {
    if (!mediation) return;
    // The coins are paid in the callback, not on the press; if the request isn't granted, the
    // balance stays as it was.
    interstitialForReward(world(), mediation.get(), [this] { adcoins(); }, kAdNotLoaded);
}

void Mainmenu::adcoins() {
    // Deposit first, then refresh: a balance of 200 is stored as 700 before the labels read it.
    CoinsManager::deposit(Store::of(world()), 500);
    updatecoins();
}

void Mainmenu::MoreGames() { open(world(), ServiceSettings::of(world()).addresses.publisherPage); }

void Mainmenu::RateUs() { open(world(), ServiceSettings::of(world()).addresses.storePage); }

void Mainmenu::PromotedGame(int n) {
    const auto& games = ServiceSettings::of(world()).addresses.promotedGames;
    // n counts from 1 while the list counts from 0. With 5 games, 1 opens index 0 and 5 opens
    // index 4; 0 and 6 are logged and open nothing.
    if (n < 1 || n > static_cast<int>(games.size()))
        return logWarn("game", "Mainmenu: no promoted game {} (the settings name {})", n, games.size());
    open(world(), games[static_cast<size_t>(n - 1)]);
}

HH_REGISTER_COMPONENT(Mainmenu) {
    c.field("mainmenuPanel", &Mainmenu::mainmenuPanel)
        .field("exitPanel", &Mainmenu::exitPanel)
        .field("rateusPanel", &Mainmenu::rateusPanel)
        .field("moreappsPanel", &Mainmenu::moreappsPanel)
        .field("loadingPanel", &Mainmenu::loadingPanel)
        .field("modePanel", &Mainmenu::modePanel)
        .field("characterPanel", &Mainmenu::characterPanel)
        .field("coinText", &Mainmenu::coinText)
        .method("updatecoins", &Mainmenu::updatecoins)
        .method("showcoin", &Mainmenu::showcoin)
        .method("FallsAllPanels", &Mainmenu::FallsAllPanels)
        .method("Eixt", &Mainmenu::Eixt)
        .method("Yes_Exit", &Mainmenu::Yes_Exit)
        .method("No_Exit", &Mainmenu::No_Exit)
        .method("Character_Selections", &Mainmenu::Character_Selections)
        .method("Play", &Mainmenu::Play)
        .method("ShowLoadingInter", &Mainmenu::ShowLoadingInter)
        .method("LoadGamePlay", &Mainmenu::LoadGamePlay)
        .method("showinter", &Mainmenu::showinter)
        .method("AddCoins_AD", &Mainmenu::AddCoins_AD)
        .method("adcoins", &Mainmenu::adcoins)
        .method("MoreGames", &Mainmenu::MoreGames)
        .method("RateUs", &Mainmenu::RateUs)
        .method("PromotedGame", &Mainmenu::PromotedGame);
}

}  // namespace hh::game
