#pragma once
// A hit target of the shooting mode: health worn down by beams, shown on its bar. Its
// death bursts into blood and takes it away; in a level it is counted toward the kill
// goal and comes back 15 s later, in free play the game slows to a quarter and the
// coin panel is offered.

#include "game/PlatformTypes.h"

namespace hh::game {

class KT_HittedObject : public Component {
public:
    static inline Ref<KT_HittedObject> instance;  // the first live target
    float startHealth = 100;
    float health = 100;
    Ref<Image> healthBar;  // fill = health / startHealth

    void awake() override;
    void onEnable() override;

    void TakeDamage(float amount);
    void levelcomplete();  // by name, 1.5 s after a death in a level
    void showinterad();
};

}  // namespace hh::game
