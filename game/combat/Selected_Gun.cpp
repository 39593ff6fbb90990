/*
 * Shows the model of the saved gun and, when the player touches it, has the weapon holder equip
 * that gun. It works from the stored index both times.
 */
#include "game/combat/Selected_Gun.h"

#include "game/combat/PlayerGunFire.h"
#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

namespace hh::game {

void Selected_Gun::onEnable() {
    const int selected = Store::of(world()).getInt(keys::selectedGun);
    // Covers an index outside the list and an empty slot; either way no model is shown and a
    // warning is logged.
    if (selected >= 0 && selected < static_cast<int>(Guns.size()) && Guns[static_cast<std::size_t>(selected)])
        Guns[static_cast<std::size_t>(selected)]->setActive(true);
    else
        logWarn("game", "{}: the pickup has no model of gun {}", object().path(), selected);
}

void Selected_Gun::onTriggerEnter(const Contact& c) {
    if (!c.other || !c.other->compareTag("Player")) return;
    // The index is read again at the touch, so a choice saved since onEnable, such as by a gun
    // stand, is the one equipped.
    if (PlayerGunFire* holder = PlayerGunFire::Instance.get())
        holder->EnableGun(Store::of(world()).getInt(keys::selectedGun));
    else
        logWarn("game", "{}: no weapon holder to take the gun", object().path());
    object().setActive(false);
}

HH_REGISTER_COMPONENT(Selected_Gun) { c.field("Guns", &Selected_Gun::Guns); }

}  // namespace hh::game
