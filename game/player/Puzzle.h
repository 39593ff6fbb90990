#pragma once
// A sliding-block puzzle: a block next to the empty slot trades places with it, and
// the scene event fires once when every block stands in its own slot.
//
// Neighbours are blocks whose local position lies within √0.1 (about 0.316) of the
// empty slot's, so on a grid 0.25 apart the four beside it move and diagonal ones
// (0.354) do not.

#include "game/PlatformTypes.h"
#include "platform/core/EventList.h"

#include <vector>

namespace hh::game {

class PuzzleBlock;

class Puzzle : public Component {
public:
    Ref<PuzzleBlock> emptyPuzzle;         // the empty slot
    std::vector<Ref<PuzzleBlock>> blocks;  // in solution order: blocks[i] belongs in slot i
    EventList SolvedEvent;
    bool randomize = false;
    bool activated = false;  // solved; later moves are ignored

    void start() override;  // shuffles (unless already in order), then reports a solved start
    void MovePuzzle(PuzzleBlock* block);
    bool CheckBlocks();  // every blocks[i].ID is i (true for no blocks)

private:
    bool besideEmpty(const PuzzleBlock& block) const;
    void swapWithEmpty(PuzzleBlock& block);
    void reportSolved();
    bool warnedEmpty_ = false;  // bad scene data is logged once
    bool warnedBlock_ = false;
};

}  // namespace hh::game
