#pragma once
// Runs an event list when a named button of the input kit is pressed, while the
// component is enabled and active: the scene's way to bind keys such as "Pause" to
// by-name methods (a pause panel's own binding resumes, since it is active only then).
// A binding that comes up during a frame leaves that frame's press alone: the press
// that opened the pause panel does not also close it.

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

#include <cstdint>
#include <string>

namespace hh {

class InputEvent : public Component {
public:
    std::string button;  // "Pause", "Interact" ...
    EventList onPressed;

    void onEnable() override;
    void update() override;

private:
    std::int64_t enabledInFrame_ = -1;
};

}  // namespace hh
