/*
 * Reads the chosen skin from the store once, at start, and puts its materials on the player's
 * renderers. An absent key reads 0, so a player who never chose wears skin 0.
 */
#include "game/economy/PlayerTextures.h"

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"

namespace hh::game {

void PlayerTextures::start() { Apply_Materials(Store::of(world()).getInt(keys::selectedCharacter)); }

void PlayerTextures::Apply_Materials(int index) {
    SkinMaterials m;
    // Returning before wearSkin matters: m is still empty here and would replace the materials the
    // figure has.
    if (!skinMaterials(*this, index, m))
        return logWarn("economy", "PlayerTextures '{}': no skin {}; the figure keeps its look", object().path(), index);
    wearSkin(hair, shoes, skin, shirt, pant, m);
}

HH_REGISTER_COMPONENT(PlayerTextures) {
    c.field("hair", &PlayerTextures::hair)
        .field("shoes", &PlayerTextures::shoes)
        .field("skin", &PlayerTextures::skin)
        .field("shirt", &PlayerTextures::shirt)
        .field("pant", &PlayerTextures::pant);
    registerSkinMaterials<PlayerTextures>(c);
    c.method("Apply_Materials", &PlayerTextures::Apply_Materials);
}

}  // namespace hh::game
