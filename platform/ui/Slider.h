#pragma once
// A slider: a value between minValue and maxValue that the pointer sets by position.
// Every change of the value runs onValueChanged: bindings of float methods (and those
// without an argument) receive the new value in place of the argument written in the
// scene; bindings of other methods keep theirs; code listeners added with
// addValueListener get the value. The optional fill and handle rectangles are
// re-anchored to show the value.

#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTypes.h"

#include <functional>
#include <vector>

namespace hh {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    EventList onValueChanged;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value

    float value() const;                   // always within minValue..maxValue
    void setValue(float v);                // clamped; runs onValueChanged when it changed
    void setValueWithoutNotify(float v);   // clamped; no event
    float normalizedValue() const;         // 0 at minValue, 1 at maxValue
    void setNormalizedValue(float n);
    // Sets the value from a pointer position inside the slider's screen rectangle.
    void setValueFromPointer(const Vec2& pointer, const UiRect& rect);

    void addValueListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }
    void removeAllValueListeners() { listeners_.clear(); }

    void SetValue(float v) { setValue(v); }  // by name, for scene bindings and scripts

    void onEnable() override;

private:
    float clampValue(float v) const;
    void updateVisuals();
    void notify();

    float value_ = 0;  // may hold a scene value out of range; read through value()
    std::vector<std::function<void(float)>> listeners_;
    friend struct SliderFields;
};

}  // namespace hh
