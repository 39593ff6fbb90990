/*
 * Passes a move request from a block to its puzzle, which decides whether the block may slide; a
 * block without a puzzle logs a warning instead.
 */
#include "game/player/PuzzleBlock.h"

#include "game/player/Puzzle.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {

void PuzzleBlock::PuzzleMoveBlock() {
    if (Puzzle* p = puzzle.get())
        p->MovePuzzle(this);
    else
        logWarn("game", "{}: puzzle block without its puzzle", object().path());
}

HH_REGISTER_COMPONENT(PuzzleBlock) {
    c.field("puzzle", &PuzzleBlock::puzzle).field("ID", &PuzzleBlock::ID).method("PuzzleMoveBlock", &PuzzleBlock::PuzzleMoveBlock);
}

}  // namespace hh::game
