/*
 * Puts a skin's five materials on a figure's renderers. A part whose renderer is not set is
 * skipped, so an incomplete figure is still dressed.
 */
#include "game/economy/Skins.h"

#include "platform/render/MeshRenderer.h"

namespace hh::game {

void wearSkin(const Ref<MeshRenderer>& hair, const Ref<MeshRenderer>& shoes, const Ref<MeshRenderer>& skin,
              const Ref<MeshRenderer>& shirt, const Ref<MeshRenderer>& pant, const SkinMaterials& m) {
    if (hair) hair->material = m.hair;
    if (shoes) shoes->material = m.shoes;
    if (skin) skin->material = m.skin;
    if (shirt) shirt->material = m.shirt;
    if (pant) pant->material = m.pant;
}

}  // namespace hh::game
