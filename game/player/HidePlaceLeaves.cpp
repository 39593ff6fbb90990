/*
 * Swings the leaves of a hiding place by watching the player. Each frame update() tests whether he
 * is inside a box around the place and how long he has been hidden there, and calls swing() only
 * when the wanted state changes. awake() must have stored the shut rotations before that, since
 * swing() returns to them.
 */
#include "game/player/HidePlaceLeaves.h"

#include "game/player/HidePlace.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hh::game {

void HidePlaceLeaves::awake() {
    shut_.clear();
    // An unset leaf still gets an entry, so shut_[i] keeps matching leaves[i].
    for (auto& leaf : leaves) shut_.push_back(leaf ? leaf->transform().localRotation() : Quat(1, 0, 0, 0));
    source_ = getComponent<AudioSource>();
}

// Prefers the player the hiding place already found, then searches by tag; the result is kept, and
// looked up again only while it is unset.
PlayerController* HidePlaceLeaves::findPlayer() {
    if (player_) return player_.get();
    if (HidePlace* place = hidePlace.get(); place && place->player) player_ = place->player;
    else if (Object* o = world().findWithTag("Player")) player_ = o->getComponent<PlayerController>();
    return player_.get();
}

void HidePlaceLeaves::update() {
    HidePlace* place = hidePlace.get();
    PlayerController* player = findPlayer();
    if (!place || !player) {
        if (!warned_) logWarn("game", "{}: HidePlaceLeaves needs its hidePlace and a player", object().path());
        warned_ = true;
        return;
    }
    const bool hidden = player->hidePlace.get() == place;
    // Back to 0 on the first frame out of hiding, so the leaves reopen without delay if he is
    // still near.
    hiddenFor_ = hidden ? hiddenFor_ + time().deltaTime() : 0;
    const Transform& frame = place->transform();
    if (const std::uint64_t stamp = frame.changeStamp(); &frame != placeFrame_ || stamp != placeStamp_) {
        toPlace_ = frame.worldToLocal();
        placeFrame_ = &frame;
        placeStamp_ = stamp;
    }
    // Taken into the place's own frame, so the box turns with it. With the default size (2, 3, 2)
    // and centre 0, x = 0.9 is near and x = 1.1 is not.
    const Vec3 at = Vec3(toPlace_ * Vec4(player->transform().position(), 1.0f)) - nearCentre;
    const Vec3 half = nearSize * 0.5f;
    const bool near = std::fabs(at.x) <= half.x && std::fabs(at.y) <= half.y && std::fabs(at.z) <= half.z;
    // With the default delay, 0.2 s hidden keeps them open and 0.3 s shuts them; walking out of
    // the box shuts them at once.
    const bool open = near && !(hidden && hiddenFor_ >= shutDelay);
    if (open != open_) swing(open);
}

void HidePlaceLeaves::swing(bool open) {
    open_ = open;
    // The shortest list sets the count, so lists of unequal length are not read past their end.
    const std::size_t n = std::min({leaves.size(), openAngles.size(), shut_.size()});
    for (std::size_t i = 0; i < n; ++i) {
        Object* leaf = leaves[i].get();
        if (!leaf) continue;
        // Ends a swing still under way, so two tweens do not pull at one leaf; the new one starts
        // from the current angle.
        tween::kill(leaf->transform());
        const Vec3 to = open ? openAngles[i] : toEuler(shut_[i]);
        tween::rotateLocal(leaf->transform(), to, open ? openSeconds : shutSeconds)
            .ease(open ? Ease::OutQuad : Ease::InOutQuad);
    }
    if (source_ && creak) source_->playOneShot(creak, creakVolume);
}

HH_REGISTER_COMPONENT(HidePlaceLeaves) {
    c.field("hidePlace", &HidePlaceLeaves::hidePlace)
        .field("leaves", &HidePlaceLeaves::leaves)
        .field("openAngles", &HidePlaceLeaves::openAngles)
        .field("nearCentre", &HidePlaceLeaves::nearCentre)
        .field("nearSize", &HidePlaceLeaves::nearSize)
        .field("openSeconds", &HidePlaceLeaves::openSeconds)
        .field("shutSeconds", &HidePlaceLeaves::shutSeconds)
        .field("shutDelay", &HidePlaceLeaves::shutDelay)
        .field("creak", &HidePlaceLeaves::creak)
        .field("creakVolume", &HidePlaceLeaves::creakVolume)
        .check([](const HidePlaceLeaves& l) {
            return l.openAngles.size() == l.leaves.size()
                       ? std::string()
                       : "openAngles: " + std::to_string(l.openAngles.size()) + " angles for " +
                             std::to_string(l.leaves.size()) + " leaves; one is needed per leaf";
        });
}

}  // namespace hh::game
