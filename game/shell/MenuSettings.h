#pragma once
// The settings of the main menu: the master volume and the look sensitivity on two
// sliders, shown from the store when the panel opens and stored under the same keys
// the gameplay scene's game control reads ("Volume", "Sensitivity") whenever a slider
// moves. In a gameplay scene the pause panel's sliders belong to the game control.

#include "game/PlatformTypes.h"

namespace hh::game {

class MenuSettings : public Component {
public:
    Ref<Slider> volumeSlider;
    Ref<Slider> sensitivitySlider;

    void onEnable() override;

    void ConfigureApply();  // both sliders into the store; the volume heard at once
};

}  // namespace hh::game
