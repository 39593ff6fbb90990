#pragma once
// Shows the medium rectangle while its object is active (when the manager exists and,
// for showing, the internet is reachable).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hh::game {

class Ads_Manager;

class ShowMediumRectangle : public Component {
public:
    Ref<Ads_Manager> mediation;  // found on creation by a scene-wide search

    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace hh::game
