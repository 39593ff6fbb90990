#pragma once
// Noise on impact: a hard knock (relative speed above 2) plays its sound and calls
// Mother to the object through the EnemyCall beside it. Softer contacts are silent.

#include "game/PlatformTypes.h"

namespace hh::game {

class CollideEvent : public Component {
public:
    AssetRef<AudioClip> collideSound;

    void onCollisionEnter(const Contact& c) override;
};

}  // namespace hh::game
