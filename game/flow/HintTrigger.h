#pragma once
// Shows the hint button while the player stands in this trigger volume.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hh::game {

class HintTrigger : public Component {
public:
    Ref<Object> hintBtn;  // the hint button shown while the player is inside

    void onTriggerEnter(const Contact& contact) override;  // "Player" in: hintBtn on
    void onTriggerExit(const Contact& contact) override;   // "Player" out: hintBtn off
};

}  // namespace hh::game
