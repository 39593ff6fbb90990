/*
 * Derives a selectable's state and tint from its flags, and lets a button run its event list only
 * while usable.
 */
#include "platform/ui/Button.h"

#include "platform/core/Registry.h"

namespace hh {

// Disabled is tested first, so a control switched off while held looks disabled even though
// pressed_ is still set.
SelectionState Selectable::state() const {
    if (!interactable) return SelectionState::Disabled;
    return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::tint() const {
    switch (state()) {
        case SelectionState::Pressed: return pressedColor;
        case SelectionState::Disabled: return disabledColor;
        case SelectionState::Normal: break;
    }
    return normalColor;
}

void Button::Click() {
    // Also demands an active, enabled component, which state() does not look at.
    if (usable()) onClick.invoke();
}

HH_REGISTER_COMPONENT(Selectable) {
    c.field("interactable", &Selectable::interactable)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

HH_REGISTER_COMPONENT(Button) { c.base<Selectable>().field("onClick", &Button::onClick).method("Click", &Button::Click); }

}  // namespace hh
