#pragma once
// One block of a sliding puzzle, or its empty slot.

#include "game/PlatformTypes.h"

namespace hh::game {

class Puzzle;

class PuzzleBlock : public Component {
public:
    Ref<Puzzle> puzzle;
    int ID = 0;  // the slot it stands in now

    void PuzzleMoveBlock();  // asks the puzzle to slide this block into the empty slot
};

}  // namespace hh::game
