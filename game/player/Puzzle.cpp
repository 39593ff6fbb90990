/*
 * Keeps blocks whose IDs name the slots they stand in, and moves one by swapping both ID and
 * position with the empty slot. The shuffle in start uses the same swaps as a player's move, so
 * its result can be solved by undoing them. Once the IDs are in order, the event fires and
 * activated blocks further moves.
 */
#include "game/player/Puzzle.h"

#include "game/player/PuzzleBlock.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

namespace {
constexpr int kShuffleTries = 500;
constexpr float kNeighbourSquared = 0.1f;
float squared(const Vec3& v) { return glm::dot(v, v); }
}  // namespace

void Puzzle::start() {
    if (randomize && !CheckBlocks() && emptyPuzzle && !blocks.empty()) {
        // A try whose random block is not beside the empty slot does nothing, so fewer than 500
        // swaps may happen.
        for (int i = 0; i < kShuffleTries; ++i) {
            PuzzleBlock* b = blocks[static_cast<std::size_t>(world().random().range(0, static_cast<int>(blocks.size())))].get();
            if (b && besideEmpty(*b)) swapWithEmpty(*b);
        }
    }
    if (CheckBlocks()) reportSolved();
}

void Puzzle::MovePuzzle(PuzzleBlock* block) {
    if (!block) return;
    if (!emptyPuzzle) {
        if (!warnedEmpty_) logWarn("game", "{}: puzzle without its empty slot; blocks cannot move", object().path());
        warnedEmpty_ = true;
        return;
    }
    if (!activated && besideEmpty(*block)) swapWithEmpty(*block);
    if (!activated && CheckBlocks()) reportSolved();
}

// Stops at the first mismatch, so a missing block is logged only when the blocks before it are in
// order. IDs 0, 2, 1 fail at i = 1.
bool Puzzle::CheckBlocks() {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const PuzzleBlock* b = blocks[i].get();
        if (!b) {
            if (!warnedBlock_) logWarn("game", "{}: puzzle block {} is missing; the puzzle cannot be solved", object().path(), i);
            warnedBlock_ = true;
            return false;
        }
        if (b->ID != static_cast<int>(i)) return false;
    }
    return true;
}

bool Puzzle::besideEmpty(const PuzzleBlock& block) const {
    const PuzzleBlock* empty = emptyPuzzle.get();
    if (!empty || empty == &block) return false;
    // Squares are compared, which saves the root: 0.25 apart gives 0.0625, under 0.1, while the
    // diagonal gives 0.125.
    return squared(block.transform().localPosition() - empty->transform().localPosition()) < kNeighbourSquared;
}

// Callers test besideEmpty first, which also establishes that emptyPuzzle is set before it is
// dereferenced here.
void Puzzle::swapWithEmpty(PuzzleBlock& block) {
    PuzzleBlock& empty = *emptyPuzzle;
    std::swap(block.ID, empty.ID);
    const Vec3 at = block.transform().position();
    block.transform().setPosition(empty.transform().position());
    empty.transform().setPosition(at);
}

void Puzzle::reportSolved() {
    SolvedEvent.invoke();
    activated = true;
}

HH_REGISTER_COMPONENT(Puzzle) {
    c.field("emptyPuzzle", &Puzzle::emptyPuzzle)
        .field("blocks", &Puzzle::blocks)
        .field("SolvedEvent", &Puzzle::SolvedEvent)
        .field("randomize", &Puzzle::randomize)
        .field("activated", &Puzzle::activated);
}

}  // namespace hh::game
