/*
 * Holds a slider's value, shows it by re-anchoring the fill and handle, and tells handlers when it
 * changes. Pointer input becomes a fraction of the range and goes through setNormalizedValue to
 * setValue, which clamps, updates the rectangles and then notifies. Reads go through value(),
 * because a scene can load value_ directly without any clamping.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace hh {

float Slider::clampValue(float v) const {
    // The limits may be given in reverse, and std::clamp needs them in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return clampValue(value_); }

void Slider::setValue(float v) {
    // Compares values as readers see them: with a range of 0..1 and a loaded value_ of 5, setting
    // 1 is no change and sends no event.
    const float before = value();
    value_ = clampValue(v);
    updateVisuals();
    // Comes after the visuals, so handlers find the rectangles already up to date. A handler may
    // call setValue again; that nesting ends once the value stops changing.
    if (value() != before) notify();
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    // Equal limits would divide by zero. Reversed limits work: from 10 to 0, a value of 7.5 gives
    // -2.5 / -10 = 0.25.
    if (std::abs(range) < 1e-9f) return 0;
    return (value() - minValue) / range;
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * clamp01(n)); }

void Slider::setValueFromPointer(const Vec2& pointer, const UiRect& rect) {
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float length = horizontal ? rect.width : rect.height;
    // A rectangle without length leaves the value as it is.
    if (length <= 0) return;
    float n = 0;
    switch (direction) {
        case SliderDirection::LeftToRight: n = (pointer.x - rect.x) / length; break;
        // With x = 100, width 200 and the pointer at 150, this gives (300 - 150) / 200 = 0.75.
        // Positions beyond either end are clamped in setNormalizedValue.
        case SliderDirection::RightToLeft: n = (rect.x + rect.width - pointer.x) / length; break;
        case SliderDirection::BottomToTop: n = (rect.y + rect.height - pointer.y) / length; break;
        case SliderDirection::TopToBottom: n = (pointer.y - rect.y) / length; break;
    }
    setNormalizedValue(n);
}

// Brings the rectangles in line with a value that came from the scene and not through a setter.
void Slider::onEnable() { updateVisuals(); }

void Slider::updateVisuals() {
    const float n = clamp01(normalizedValue());
    // The fill spans from the slider's start to the value; the handle sits at the value.
    Vec2 fillMin{0, 0}, fillMax{1, 1}, handleMin{0, 0}, handleMax{1, 1};
    // Only the slider's own axis changes; the other stays at 0..1, across the full breadth.
    // RightToLeft at n = 0.25 fills from 0.75 to 1 with the handle at 0.75.
    switch (direction) {
        case SliderDirection::LeftToRight: fillMax.x = n; handleMin.x = handleMax.x = n; break;
        case SliderDirection::RightToLeft: fillMin.x = 1 - n; handleMin.x = handleMax.x = 1 - n; break;
        case SliderDirection::BottomToTop: fillMax.y = n; handleMin.y = handleMax.y = n; break;
        case SliderDirection::TopToBottom: fillMin.y = 1 - n; handleMin.y = handleMax.y = 1 - n; break;
    }
    if (auto* f = fillRect.get()) f->setAnchors(fillMin, fillMax);
    if (auto* h = handleRect.get()) h->setAnchors(handleMin, handleMax);
}

void Slider::notify() {
    // Read once, so every handler of this change gets the same number even if an earlier one sets
    // the slider again.
    const float v = value();
    auto bindings = onValueChanged.bindings;  // a handler may rebind this slider
    for (auto& b : bindings) {
        // Scene files must give a float method an argument; a slider passes its value instead.
        const bool takesValue = std::holds_alternative<std::monostate>(b.arg) || std::holds_alternative<float>(b.arg);
        if (auto* o = b.target.get()) callMethod(*o, b.component, b.method, takesValue ? MethodArg(v) : b.arg);
    }
    // The event list's own code listeners take no value; they still hear of the change.
    EventList plain = onValueChanged;
    // Emptied on the copy, so that invoke() does not run the bindings a second time.
    plain.bindings.clear();
    plain.invoke();
    // Copied because a listener may add or clear listeners, which would invalidate the loop over
    // the member.
    auto listeners = listeners_;
    for (auto& l : listeners) l(v);
}

// A friend of Slider, needed to bind the private value_.
struct SliderFields {
    static void describe(ClassBuilder<Slider>& c) {
        c.base<Selectable>()
            .field("minValue", &Slider::minValue)
            .field("maxValue", &Slider::maxValue)
            .field("wholeNumbers", &Slider::wholeNumbers)
            .field("direction", &Slider::direction)
            .field("value", &Slider::value_)
            .field("onValueChanged", &Slider::onValueChanged)
            .field("fillRect", &Slider::fillRect)
            .field("handleRect", &Slider::handleRect)
            .method("SetValue", &Slider::SetValue);
    }
};

HH_REGISTER_ENUM(SliderDirection, {"LeftToRight", SliderDirection::LeftToRight},
                 {"RightToLeft", SliderDirection::RightToLeft}, {"BottomToTop", SliderDirection::BottomToTop},
                 {"TopToBottom", SliderDirection::TopToBottom});

HH_REGISTER_COMPONENT(Slider) { SliderFields::describe(c); }

}  // namespace hh
