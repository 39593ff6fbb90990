/*
 * Maps a position to a footstep clip in three steps: a downward ray finds an object, its material
 * name gives a floor kind, and the kind and an index form the asset name. Nothing is kept between
 * calls, so each call casts and loads anew. No hit, no renderer, no material, an unlisted material
 * or a failed load all end in the caller's own clip.
 */
#include "game/player/FloorSteps.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

#include <string>

namespace hh::game {
namespace {

constexpr float kRayAbove = 0.5f;
constexpr float kRayLength = 2.0f;
constexpr int kSetSize = 2;  // step_<floor>_1 and step_<floor>_2

}  // namespace

FloorKind floorUnder(const Vec3& position) {
    auto hit = Physics::raycast(position + Vec3(0, kRayAbove, 0), Vec3(0, -1, 0), kRayLength);
    if (!hit || !hit->object) return FloorKind::Other;
    const MeshRenderer* look = hit->object->getComponent<MeshRenderer>();
    if (!look || !look->material) return FloorKind::Other;
    const std::string& material = look->material.name();
    if (material == "Floor_Wood") return FloorKind::Wood;
    if (material == "Floor_Tiles") return FloorKind::Tile;
    if (material == "Floor_Carpet") return FloorKind::Carpet;
    return FloorKind::Other;
}

std::string_view floorName(FloorKind kind) {
    switch (kind) {
    case FloorKind::Wood: return "wood";
    case FloorKind::Tile: return "tile";
    case FloorKind::Carpet: return "carpet";
    case FloorKind::Other: break;
    }
    return "";
}

AssetRef<AudioClip> stepForFloor(World& world, const Vec3& position, const AssetRef<AudioClip>& picked, int index) {
    const FloorKind kind = floorUnder(position);
    if (kind == FloorKind::Other) return picked;
    // Folds a 1-based index onto the two entries: 1 gives 1, 2 gives 2, 3 gives 1 again, while 0
    // and negatives count as 1.
    const int entry = (index > 0 ? index - 1 : 0) % kSetSize + 1;
    std::string error;
    auto clip = world.assets().load<AudioClip>("step_" + std::string(floorName(kind)) + "_" + std::to_string(entry), error);
    return clip ? clip : picked;
}

}  // namespace hh::game
