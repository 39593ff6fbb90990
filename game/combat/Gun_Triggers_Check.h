#pragma once
// A gun stand whose offer goes through the weapon holder: walking in opens the
// holder's gun panel for this stand's gun; WatchVideoGetGun takes it.

#include "game/PlatformTypes.h"

namespace hh::game {

class Gun_Triggers_Check : public Component {
public:
    int Gun_Num = 0;

    void onTriggerEnter(const Contact& c) override;
};

}  // namespace hh::game
