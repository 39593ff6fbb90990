#pragma once
// Steps that sound like the floor they land on. A short ray down from the walker finds
// the floor; its material says wood, tiles or carpet, and the step is then taken from
// that floor's set (sounds step_wood_1, step_wood_2, ...). The walker's own pick from its
// footSteps list chooses the entry of the set, so no extra random number is drawn. On any
// other floor, or when a set's sound is missing, the picked clip plays as it is.

#include "game/PlatformTypes.h"
#include "platform/core/Math.h"

#include <string_view>

namespace hh {
class World;
}

namespace hh::game {

enum class FloorKind { Other, Wood, Tile, Carpet };

// The floor under a point (a walker's position: its feet or its middle), looked for
// from half a metre above it to 1.5 m below.
FloorKind floorUnder(const Vec3& position);
std::string_view floorName(FloorKind kind);  // "wood", "tile", "carpet"; "" for Other

// The clip a step plays: entry `index` of the floor's set, or `picked` (see above).
AssetRef<AudioClip> stepForFloor(World& world, const Vec3& position, const AssetRef<AudioClip>& picked, int index);

}  // namespace hh::game
