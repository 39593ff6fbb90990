#pragma once
// Runs an event list when a named button of the input kit is pressed, while the
// component is enabled and active: the scene's way to bind keys such as "Pause" to
// by-name methods (a pause panel's own binding resumes, since it is active only then).

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

#include <string>

namespace hh {

class InputEvent : public Component {
public:
    std::string button;  // "Pause", "Interact" ...
    EventList onPressed;

    void update() override;
};

}  // namespace hh
