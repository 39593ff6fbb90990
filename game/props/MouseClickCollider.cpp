#include "game/props/MouseClickCollider.h"

#include "platform/core/Registry.h"
#include "platform/ui/Image.h"

namespace hh::game {

void MouseClickCollider::awake() {
    if (!instanse) instanse = Ref<MouseClickCollider>(this);
}

void MouseClickCollider::fillvalue() {
    Image* image = img.get();
    if (!image) return;
    // A hair of slack, so that ten tenths in float count as full.
    if (image->fillAmount() < 1) image->setFillAmount(image->fillAmount() + 0.1f);
    if (image->fillAmount() >= 1 - 1e-5f) object().setActive(false);
}

HH_REGISTER_COMPONENT(MouseClickCollider) {
    c.field("img", &MouseClickCollider::img).method("fillvalue", &MouseClickCollider::fillvalue);
}

}  // namespace hh::game
