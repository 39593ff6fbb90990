#pragma once
// Where sounds are heard from (usually on the player's camera), and the master volume.
// The first listener that became enabled and active is the one in use; without any,
// distance plays no part.

#include "platform/core/Component.h"

namespace hh {

class AudioListener : public Component {
public:
    // The master volume of the current world, 0..1: scales every sound at once.
    static float volume();
    static void setVolume(float v);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace hh
