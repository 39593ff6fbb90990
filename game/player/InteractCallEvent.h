#pragma once
// The generic use of an aimed object: whatever the scene binds to its event list.

#include "game/PlatformTypes.h"
#include "platform/core/EventList.h"

namespace hh::game {

class InteractCallEvent : public Component {
public:
    EventList interactEvent;

    void InteractCall() { interactEvent.invoke(); }
};

}  // namespace hh::game
