#pragma once
// An image element: a sprite (or a plain rectangle without one) tinted by a colour. A
// filled image shows only the fillAmount part of itself, cut horizontally, vertically
// or as a clockwise sweep from the top.

#include "platform/core/Component.h"

#include <string>

namespace hh {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
public:
    Color color = colors::white;
    std::string sprite;  // sprite asset name; empty draws the plain rectangle
    ImageType imageType = ImageType::Simple;  // ("type" names the component in scene files)
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;          // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 top
    bool fillClockwise = true;   // Radial360 only
    bool raycastTarget = true;   // covers pointer hits on what lies below

    float fillAmount() const;        // always within 0..1
    void setFillAmount(float f);     // clamped to 0..1

private:
    float fillAmount_ = 1;  // may hold a scene value out of range; read through fillAmount()
    friend struct ImageFields;
};

}  // namespace hh
