#pragma once
// A loading bar with a percentage label. The bar fills by 0.1 × Loading_Time per
// second of game time and is never reset; activating it resumes a paused game, since a
// loading screen must not stand still.

#include "game/PlatformTypes.h"

namespace hh::game {

class LoadingDelayNew : public Component {
public:
    Ref<Image> SliderBar;     // a filled image: its fill amount is the progress
    Ref<Text> loadingText;    // "<size=25>N%</size>", then "100" once full
    float Loading_Time = 1.2f;  // speed factor

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;
};

}  // namespace hh::game
