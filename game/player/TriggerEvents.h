#pragma once
// A once-only trigger volume: the first time the player walks in, its event list runs.

#include "game/PlatformTypes.h"
#include "platform/core/EventList.h"

namespace hh::game {

class TriggerEvents : public Component {
public:
    EventList interactEvent;
    bool activated = false;  // set when it fires; it fires once per scene load
    EventList OnSaveEvent;   // carried for the scene, never fired

    void onTriggerEnter(const Contact& c) override;
};

}  // namespace hh::game
