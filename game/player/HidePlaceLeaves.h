#pragma once
// The doors or the lid of a hiding place, for the look of it: they swing open while the
// player is close to the place and not hidden in it (stepping in, or leaving after
// "Unhide" or walking out), and shut once he has been hidden a moment or has gone. Each
// leaf turns about its own origin, which the scene puts on the hinge; the angles it has
// at load are its shut ones. A creak plays on the object's AudioSource as they start to
// move.
//
// It only reads the hiding place and the player: nothing of hiding changes, and the
// leaves carry no colliders.

#include "game/PlatformTypes.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace hh::game {

class HidePlace;
class PlayerController;

class HidePlaceLeaves : public Component {
public:
    Ref<HidePlace> hidePlace;          // the place whose doors or lid these are
    std::vector<Ref<Object>> leaves;   // the hinged parts
    std::vector<Vec3> openAngles;      // each leaf's local Euler angles when open, one per leaf
    Vec3 nearCentre{0, 0, 0};          // the box, in the place's own frame, where the player
    Vec3 nearSize{2, 3, 2};            //   counts as stepping in or out
    float openSeconds = 0.35f;
    float shutSeconds = 0.5f;
    float shutDelay = 0.3f;            // hidden this long before they shut behind him
    AssetRef<AudioClip> creak;         // none: they move silently
    float creakVolume = 1;

    void awake() override;   // takes the shut angles and the AudioSource
    void update() override;

    bool opening() const { return open_; }  // where the leaves are heading

private:
    PlayerController* findPlayer();
    void swing(bool open);

    std::vector<Quat> shut_;
    Ref<AudioSource> source_;
    Ref<PlayerController> player_;
    bool open_ = false;
    float hiddenFor_ = 0;
    bool warned_ = false;
    // The hiding place's world-to-local matrix, composed again only when it moves.
    Mat4 toPlace_{1.0f};
    const Transform* placeFrame_ = nullptr;  // whose matrix it is
    std::uint64_t placeStamp_ = 0;
};

}  // namespace hh::game
