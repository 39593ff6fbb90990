#pragma once
// An object that switches itself off a while after each activation; with showAd, its
// going off (for whatever reason, also early) asks for an interstitial.

#include "game/PlatformTypes.h"

namespace hh::game {

class ObjectOff : public Component {
public:
    float time = 0;       // seconds after each activation
    bool showAd = false;  // an interstitial whenever the object goes off

    void onEnable() override;
    void onDisable() override;
    void obj_off();  // by name, time seconds after the activation
};

}  // namespace hh::game
