/*
 * Advances a loading bar by game time each frame and writes its percentage to a label; it measures
 * no actual loading.
 */
#include "game/shell/LoadingDelayNew.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <string>

namespace hh::game {

// The bar moves by deltaTime, which is 0 while the time scale is 0, so a pause left over from
// before would freeze it.
void LoadingDelayNew::awake() { time().setTimeScale(1); }

void LoadingDelayNew::onEnable() { time().setTimeScale(1); }

void LoadingDelayNew::lateUpdate() {
    if (!SliderBar) return;
    // With the default factor 1.2 this is 0.12 per second, about 8.3 s from empty to full.
    SliderBar->setFillAmount(SliderBar->fillAmount() + time().deltaTime() * 0.1f * Loading_Time);
    // Read back after setting, so the label and the test for exactly 1 use the value the image
    // kept. A fill of 0.456 shows as 46%.
    const float fill = SliderBar->fillAmount();
    if (loadingText) {
        const long percent = std::lround(static_cast<double>(fill) * 100);
        loadingText->text = "<size=25>" + std::to_string(percent) + "%</size>";
    }
    if (fill == 1.0f) {
        SliderBar->setFillAmount(1);
        if (loadingText) loadingText->text = "100";
    }
}

HH_REGISTER_COMPONENT(LoadingDelayNew) {
    c.field("SliderBar", &LoadingDelayNew::SliderBar)
        .field("loadingText", &LoadingDelayNew::loadingText)
        .field("Loading_Time", &LoadingDelayNew::Loading_Time);
}

}  // namespace hh::game
