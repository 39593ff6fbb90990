#pragma once
// Dresses the player's figure in a gameplay scene in the chosen skin
// ("selectedcharacter") when play starts.

#include "game/economy/Skins.h"

namespace hh::game {

class PlayerTextures : public Component {
public:
    Ref<MeshRenderer> hair, shoes, skin, shirt, pant;
    AssetRef<Material> hair_1, shoes_1, skin_1, shirt_1, pant_1;
    AssetRef<Material> hair_2, shoes_2, skin_2, shirt_2, pant_2;
    AssetRef<Material> hair_3, shoes_3, skin_3, shirt_3, pant_3;

    void start() override;

    void Apply_Materials(int index);  // 0 to 2; any other index changes nothing
};

}  // namespace hh::game
