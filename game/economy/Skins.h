#pragma once
// What a character skin is made of: five materials, one per body part (hair, shoes,
// skin, shirt, trousers), applied to a figure's five renderers in that order. The
// selection panel and the gameplay figure each hold fifteen material fields named
// <part>_<n>, where suffix n = skin index + 1.

#include "game/PlatformTypes.h"

namespace hh {
class MeshRenderer;
struct Material;
}  // namespace hh

namespace hh::game {

struct SkinMaterials {
    AssetRef<Material> hair, shoes, skin, shirt, pant;
};

// The five renderers of a figure; each one that is set takes its material.
void wearSkin(const Ref<MeshRenderer>& hair, const Ref<MeshRenderer>& shoes, const Ref<MeshRenderer>& skin,
              const Ref<MeshRenderer>& shirt, const Ref<MeshRenderer>& pant, const SkinMaterials& m);

// The skin with that index (0 to 2) of a holder of the fifteen fields; false for any other index.
template <class T>
bool skinMaterials(const T& c, int index, SkinMaterials& out) {
    switch (index) {
        case 0: out = {c.hair_1, c.shoes_1, c.skin_1, c.shirt_1, c.pant_1}; return true;
        case 1: out = {c.hair_2, c.shoes_2, c.skin_2, c.shirt_2, c.pant_2}; return true;
        case 2: out = {c.hair_3, c.shoes_3, c.skin_3, c.shirt_3, c.pant_3}; return true;
        default: return false;
    }
}

// Registers the fifteen material fields of such a holder.
template <class T, class Builder>
void registerSkinMaterials(Builder& c) {
    c.field("hair_1", &T::hair_1).field("shoes_1", &T::shoes_1).field("skin_1", &T::skin_1)
        .field("shirt_1", &T::shirt_1).field("pant_1", &T::pant_1)
        .field("hair_2", &T::hair_2).field("shoes_2", &T::shoes_2).field("skin_2", &T::skin_2)
        .field("shirt_2", &T::shirt_2).field("pant_2", &T::pant_2)
        .field("hair_3", &T::hair_3).field("shoes_3", &T::shoes_3).field("skin_3", &T::skin_3)
        .field("shirt_3", &T::shirt_3).field("pant_3", &T::pant_3);
}

}  // namespace hh::game
