#pragma once
// A hiding place: a trigger volume; while the player's body is inside, the player is
// hidden from Mother's sight and hearing.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class PlayerController;

class HidePlace : public Component {
public:
    enum class HidePlaceType { bed = 0, chest = 1 };

    HidePlaceType hidePlaceType = HidePlaceType::bed;
    Ref<Object> enterPlace;
    Ref<Object> outPlace;
    Ref<Object> enemyPosition;  // where Mother stands, facing the place, when she searches it
    int enemyAnimationState = 0;
    std::string cameraAnimationName;
    Vec2 clampCameraX{0, 0};
    Vec2 clampCameraY{0, 0};
    AssetRef<AudioClip> hideSound;
    AssetRef<AudioClip> unhideSound;
    Ref<Animation> hidePlaceAnimation;
    std::string hidePlaceHideAnimationName;
    std::string hidePlaceUnhideAnimationName;
    Ref<PlayerController> player;  // found on creation: the one on the object tagged "Player"

    void awake() override;
    void onTriggerEnter(const Contact& c) override;
    void onTriggerExit(const Contact& c) override;

    void Interact();       // makes this the player's current hiding place
    void ExitHidePlace();  // clears the player's current hiding place
};

}  // namespace hh::game
