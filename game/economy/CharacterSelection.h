#pragma once
// The character selection panel of the main menu: browses the three skins on a preview
// figure, shows price and lock state, unlocks a skin for coins or an interstitial,
// and starts the game with the chosen skin. A skin is five materials, one per body
// part; suffix _1, _2, _3 is skin 0, 1, 2.

#include "game/economy/Skins.h"

#include <vector>

namespace hh::game {

class Ads_Manager;
class CoinsManager;
class Mainmenu;

class CharacterSelection : public Component {
public:
    static inline Ref<CharacterSelection> instance;  // the first live panel

    Ref<Mainmenu> mainmenu;
    Ref<Ads_Manager> mediation;      // found by a scene-wide search on start
    Ref<CoinsManager> coinsmanager;  // the wallet's instance on start
    Ref<Object> boyCharacter;        // the preview figure
    Ref<Animator> boyAnimator;
    int characterIndex = 0;          // the skin under the cursor
    Ref<MeshRenderer> hair, shoes, skin, shirt, pant;
    int price_1 = 0, price_2 = 0, price_3 = 0;
    AssetRef<Material> hair_1, shoes_1, skin_1, shirt_1, pant_1;
    AssetRef<Material> hair_2, shoes_2, skin_2, shirt_2, pant_2;
    AssetRef<Material> hair_3, shoes_3, skin_3, shirt_3, pant_3;
    Ref<Object> Pricebg;
    Ref<Text> PriceText;
    Ref<Object> Lock;
    Ref<Object> Buy;
    Ref<Object> Select;
    Ref<Object> Watchvideo;
    Ref<Object> NoMoney;
    Ref<Object> Congratulation;
    Ref<AudioSource> au;
    AssetRef<AudioClip> congratClip, errorClip;
    std::vector<AssetRef<AudioClip>> boyClips;

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;

    void Left_Button();
    void Right_Button();
    void Buy_Button();
    void Watch_Ad_Tounlock();
    void Free_Coins_Ad();
    void Select_Button();
    void UnlockingofCharacter();
    void Off_Congratulation();       // by name, 2.5 s after an unlock
    void Apply_Materials(int index);  // 0 to 2; any other index does nothing
    void Lock_Check(int index);
    int RandomSounds();
    void adcoins();

private:
    int price(int index) const;
    int selected();
};

}  // namespace hh::game
