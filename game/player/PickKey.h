#pragma once
// The final key of a key-hunt level: walking into it hides the key model (its first
// child), shows the power effect a second later and the mission-complete panel three
// seconds after that; then the key's object goes.

#include "game/PlatformTypes.h"
#include "platform/core/Sequence.h"

namespace hh::game {

class PickKey : public Component {
public:
    Ref<Object> power;  // the effect shown when the key is taken

    void onTriggerEnter(const Contact& c) override;
    Sequence powerup();

private:
    bool taken_ = false;  // a second body inside the volume does not start it again
};

}  // namespace hh::game
