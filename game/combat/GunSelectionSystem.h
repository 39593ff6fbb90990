#pragma once
// The gun shop: one gun shown at a time, stepped through with wrapping; a locked gun is
// bought with coins, an unlocked one chosen (stored as "SelectedGun"); a rewarded
// video pays 500 coins. Gun 0 is unlocked on a fresh install.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh {
class Button;
}

namespace hh::game {

struct GunData {
    Ref<Object> gunObject;  // the display model in the shop
    std::string gunName;
    int price = 0;          // coins
};

class GunSelectionSystem : public Component {
public:
    static inline Ref<GunSelectionSystem> instance;  // the first live shop
    std::vector<GunData> guns;
    Ref<Button> nextButton, prevButton, buyButton, selectButton;
    Ref<Text> gunNameText;
    Ref<Text> priceText;
    Ref<Text> coinsText;
    Ref<Text> selectedText;
    int currentGunIndex = 0;
    int coins = 0;  // the balance read at the last purchase attempt

    void awake() override;
    void start() override;

    void NextGun();
    void PrevGun();
    void BuyGun();
    void SelectGun();
    bool IsGunUnlocked(int index);
    void UpdateGunDisplay();
    void UpdateCoinsUI();
    void freecoins();
    void rewardcoins();

private:
    const GunData* shown() const;  // the gun at currentGunIndex, or null (logged)
};

}  // namespace hh::game
