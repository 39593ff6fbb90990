#pragma once
// The mage stand: walking in opens its offer; the weapon holder's takemage takes it.

#include "game/PlatformTypes.h"

namespace hh::game {

class MagicMageTrigger : public Component {
public:
    static inline Ref<MagicMageTrigger> Instance;  // the first live one
    Ref<Object> panel;

    void awake() override;
    void onTriggerEnter(const Contact& c) override;
};

}  // namespace hh::game
