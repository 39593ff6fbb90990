#pragma once
// Shows both banners whenever its object is activated (when the manager exists and the
// internet is reachable). Deactivation leaves the banners as they are.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hh::game {

class Ads_Manager;

class BannerAdz : public Component {
public:
    Ref<Ads_Manager> mediation;  // found on creation by a scene-wide search

    void awake() override;
    void onEnable() override;
};

}  // namespace hh::game
