/*
 * Keeps an image's fill amount within 0..1 for its readers and registers the component's fields
 * with the scene system.
 */
#include "platform/ui/Image.h"

#include "platform/core/Registry.h"

#include <cmath>

namespace hh {

// Checked on reading too, because the registration below binds fillAmount_ itself and a scene
// value bypasses the setter. NaN is tested apart, since comparisons with it are false and clamping
// cannot be relied on.
float Image::fillAmount() const { return std::isnan(fillAmount_) ? 0.0f : clamp01(fillAmount_); }

void Image::setFillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.0f : clamp01(f); }

// A friend of Image, which lets the registration reach the private fillAmount_.
struct ImageFields {
    static void describe(ClassBuilder<Image>& c) {
        c.field("color", &Image::color)
            .field("sprite", &Image::sprite)
            .field("imageType", &Image::imageType)
            .field("fillMethod", &Image::fillMethod)
            .field("fillOrigin", &Image::fillOrigin)
            .field("fillClockwise", &Image::fillClockwise)
            .field("fillAmount", &Image::fillAmount_)
            .field("raycastTarget", &Image::raycastTarget);
    }
};

HH_REGISTER_ENUM(ImageType, {"Simple", ImageType::Simple}, {"Filled", ImageType::Filled});
HH_REGISTER_ENUM(FillMethod, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                 {"Radial360", FillMethod::Radial360});

HH_REGISTER_COMPONENT(Image) { ImageFields::describe(c); }

}  // namespace hh
