#pragma once
// The main menu: switches its panels, starts the game through the loading panel (an
// interstitial 4 s in, "DemonRealm" at 6 s), pays 500 coins for an interstitial, shows
// the balance on every coin label, asks before quitting and opens store pages (the
// addresses are settings; only those can be opened). Character selection, the gun
// shop and the rating dialog call it through `instance`.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class Ads_Manager;

class Mainmenu : public Component {
public:
    static inline Ref<Mainmenu> instance;  // the first live menu

    Ref<Ads_Manager> mediation;  // found by a scene-wide search on start; may be absent
    Ref<Object> mainmenuPanel;
    Ref<Object> exitPanel;
    Ref<Object> rateusPanel;
    Ref<Object> moreappsPanel;
    Ref<Object> loadingPanel;
    Ref<Object> modePanel;
    Ref<Object> characterPanel;
    std::vector<Ref<Text>> coinText;  // every label that shows the balance

    void start() override;

    void updatecoins();  // every coin label = stored "coins"
    void showcoin();     // the same
    void FallsAllPanels();  // every panel but the loading panel down
    void Eixt();
    void Yes_Exit();
    void No_Exit();
    void Character_Selections();
    void Play();              // loading panel; ShowLoadingInter in 4 s, LoadGamePlay in 6 s
    void ShowLoadingInter();  // by name
    void LoadGamePlay();      // by name: "DemonRealm"
    void showinter();
    void AddCoins_AD();       // interstitial for 500 coins
    void adcoins();           // 500 coins, then the labels
    void MoreGames();         // the publisher's page
    void RateUs();            // this game's page
    void PromotedGame(int n); // the page of promoted game n, 1 to 5
};

}  // namespace hh::game
