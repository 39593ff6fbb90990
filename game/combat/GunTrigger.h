#pragma once
// A gun stand: walking in opens its offer; the rewarded video equips its gun for good
// (it becomes "SelectedGun", locked in the shop or not) and removes the stand.

#include "game/PlatformTypes.h"

namespace hh::game {

class GunTrigger : public Component {
public:
    Ref<Object> GunPanel;  // its offer panel
    int Gun_Num = 0;       // the gun it grants

    void onTriggerEnter(const Contact& c) override;
    void take();          // the reward
    void Showrewarded();  // the offer's button
};

}  // namespace hh::game
