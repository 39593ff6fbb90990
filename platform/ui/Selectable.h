#pragma once
// What the pointer can use: buttons and sliders. A selectable that is not interactable
// is not used by the pointer, but still covers what lies below it. Its look (normal,
// pressed, disabled) tints the Image on its own object when drawn.

#include "platform/core/Component.h"

namespace hh {

enum class SelectionState { Normal, Pressed, Disabled };

class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = colors::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool usable() const { return interactable && isActiveAndEnabled(); }
    SelectionState state() const;
    Color tint() const;  // the colour of the current state

    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }

    void onDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace hh
