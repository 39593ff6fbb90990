/*
 * Polls a named button on each update and invokes the event list on a press, ignoring the frame
 * whose count onEnable stored, so enabling must precede the update.
 */
#include "platform/input/InputEvent.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace hh {

void InputEvent::onEnable() { enabledInFrame_ = time().frameCount(); }

void InputEvent::update() {
    if (enabledInFrame_ == time().frameCount()) return;  // came up after the press was read
    if (!button.empty() && Input::of(world()).getButtonDown(button)) onPressed.invoke();
}

HH_REGISTER_COMPONENT(InputEvent) { c.field("button", &InputEvent::button).field("onPressed", &InputEvent::onPressed); }

}  // namespace hh
