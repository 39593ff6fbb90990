#pragma once
// The weapon holder on the player: one of its guns (or the mage weapon) at a time. It
// passes the fire controls to the equipped gun, equips guns from pickups and gun
// stands, and swaps in the mage weapon for a rewarded video.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class PlayerGunFire : public Component {
public:
    static inline Ref<PlayerGunFire> Instance;  // the first live holder
    std::vector<Ref<Object>> Guns;              // by gun index, as in the shop
    Ref<Object> CurrentGun;
    Ref<Object> Gun_Panel;                      // a gun stand's offer
    Ref<Object> Gun_Btn;                        // the gun's control
    Ref<Object> magebtn;                        // the mage weapon's control
    Ref<Object> Mage;
    int rewardedGun = 0;
    Ref<Object> _trigger;                       // the stand that made the offer

    void awake() override;
    void onEnable() override;
    void update() override;

    void EnableGun(int gun);
    void fire();
    void dontfire();
    void WatchVideoGetreload();
    void reload();
    void EnableGunPanel(int g_no, Object* g_Trigger);
    void WatchVideoGetGun();
    void GrantGunReward();
    void takemage();
    void showrewardAd();
    void rewardmage();
    void mageoff();

private:
    class Zarn_DemoLasers* currentLasers() const;
};

}  // namespace hh::game
