#pragma once
// The chosen gun's pickup in a gameplay scene: it shows the stored "SelectedGun" and,
// walked into, equips it through the weapon holder and goes away.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class Selected_Gun : public Component {
public:
    std::vector<Ref<Object>> Guns;  // display models by gun index

    void onEnable() override;
    void onTriggerEnter(const Contact& c) override;
};

}  // namespace hh::game
