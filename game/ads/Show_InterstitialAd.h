#pragma once
// Asks for an interstitial whenever its object is activated (when the manager exists
// and the internet is reachable).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hh::game {

class Ads_Manager;

class Show_InterstitialAd : public Component {
public:
    Ref<Ads_Manager> mediation;  // found on creation by a scene-wide search

    void awake() override;
    void onEnable() override;
};

}  // namespace hh::game
