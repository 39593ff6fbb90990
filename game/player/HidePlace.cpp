/*
 * Turns trigger contacts into the player's hiding state. Entering the volume runs Interact(),
 * which stores this place on the player and then calls Hide(1); leaving it runs ExitHidePlace(),
 * which clears the place and then calls Hide(0). Both are also registered by name, so they can run
 * without a contact. The camera, sound and animation fields are only held and registered here.
 */
#include "game/player/HidePlace.h"

#include "game/player/PlayerController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

using HidePlaceType = HidePlace::HidePlaceType;
HH_REGISTER_ENUM(HidePlaceType, {"bed", HidePlaceType::bed}, {"chest", HidePlaceType::chest});

namespace {

// Null both when no object has the tag and when the tagged one carries no PlayerController.
PlayerController* playerOf(World& world) {
    Object* o = world.findWithTag("Player");
    return o ? o->getComponent<PlayerController>() : nullptr;
}

}  // namespace

// May find nothing yet; Interact() and ExitHidePlace() then look again.
void HidePlace::awake() { player = playerOf(world()); }

// Contacts are not filtered: which bodies reach the volume is a matter of its layers.
void HidePlace::onTriggerEnter(const Contact&) { Interact(); }

void HidePlace::onTriggerExit(const Contact&) { ExitHidePlace(); }

void HidePlace::Interact() {
    if (!player) player = playerOf(world());  // the player may have been activated later
    if (!player) return logWarn("game", "HidePlace '{}': no PlayerController tagged \"Player\"", object().path());
    // Set before Hide(1), so the player already knows his place when the hiding begins.
    player->hidePlace = this;
    player->Hide(1);
}

void HidePlace::ExitHidePlace() {
    if (!player) player = playerOf(world());
    if (!player) return logWarn("game", "HidePlace '{}': no PlayerController tagged \"Player\"", object().path());
    // Cleared before Hide(0), so hidePlace no longer names a place once he is out.
    player->hidePlace.reset();
    player->Hide(0);
}

HH_REGISTER_COMPONENT(HidePlace) {
    c.field("hidePlaceType", &HidePlace::hidePlaceType)
        .field("enterPlace", &HidePlace::enterPlace)
        .field("outPlace", &HidePlace::outPlace)
        .field("enemyPosition", &HidePlace::enemyPosition)
        .field("enemyAnimationState", &HidePlace::enemyAnimationState)
        .field("cameraAnimationName", &HidePlace::cameraAnimationName)
        .field("clampCameraX", &HidePlace::clampCameraX)
        .field("clampCameraY", &HidePlace::clampCameraY)
        .field("hideSound", &HidePlace::hideSound)
        .field("unhideSound", &HidePlace::unhideSound)
        .field("hidePlaceAnimation", &HidePlace::hidePlaceAnimation)
        .field("hidePlaceHideAnimationName", &HidePlace::hidePlaceHideAnimationName)
        .field("hidePlaceUnhideAnimationName", &HidePlace::hidePlaceUnhideAnimationName)
        .method("Interact", &HidePlace::Interact)
        .method("ExitHidePlace", &HidePlace::ExitHidePlace);
}

}  // namespace hh::game
