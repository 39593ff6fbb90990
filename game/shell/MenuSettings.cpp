/*
 * Moves two settings between the store and their sliders: onEnable reads them into the sliders,
 * ConfigureApply writes them back. Both set the listener's volume from the stored value, and
 * either slider may be unset.
 */
#include "game/shell/MenuSettings.h"

#include "game/economy/StoreKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Slider.h"

namespace hh::game {

void MenuSettings::onEnable() {
    Store& store = Store::of(world());
    const float volume = keys::storedVolume(store);
    AudioListener::setVolume(volume);
    // Set without notifying, because a notification would run ConfigureApply while the sensitivity
    // slider still holds its old value and store that over the saved one.
    if (volumeSlider) volumeSlider->setValueWithoutNotify(volume);
    if (sensitivitySlider) sensitivitySlider->setValueWithoutNotify(keys::storedSensitivity(store));
}

void MenuSettings::ConfigureApply() {
    Store& store = Store::of(world());
    if (volumeSlider) store.setFloat(keys::volume, volumeSlider->value());
    if (sensitivitySlider) store.setFloat(keys::sensitivity, sensitivitySlider->value());
    // Read back through storedVolume, as in onEnable, so both paths apply the same value even
    // without a volume slider.
    AudioListener::setVolume(keys::storedVolume(store));
}

HH_REGISTER_COMPONENT(MenuSettings) {
    c.field("volumeSlider", &MenuSettings::volumeSlider)
        .field("sensitivitySlider", &MenuSettings::sensitivitySlider)
        .method("ConfigureApply", &MenuSettings::ConfigureApply);
}

}  // namespace hh::game
