// The sliding puzzle on a 2 × 2 board, slots 0.25 apart: slot 0 at (0, 0), 1 at
// (0.25, 0), 2 at (0, 0.25), 3 at (0.25, 0.25). blocks A, B, C belong in slots 0, 1, 2
// and the empty slot in 3.

#include "game/player/Puzzle.h"
#include "game/player/PuzzleBlock.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hh::game::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;
// The index is both the slot number and the ID of the piece standing there. Multiples of 0.25 are
// exact in a float, which lets the tests compare positions with EXPECT_EQ.
const Vec3 kSlots[] = {{0, 0, 0}, {0.25f, 0, 0}, {0, 0.25f, 0}, {0.25f, 0.25f, 0}};

// The ID written is the slot the piece stands in now, not the one it belongs in; that follows from
// its place in the puzzle's blocks list. block("B", 3) puts B at (0.25, 0.25) with ID 3, although
// its home is slot 1.
std::string block(const char* name, int slot) {
    const Vec3 p = kSlots[slot];
    return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + R"(, 0]}, "components": [{"type": "PuzzleBlock", "puzzle": "Board", "ID": )" +
           std::to_string(slot) + "}]}";
}

class Puzzles : public ::testing::Test {
protected:
    // Slots of A, B, C and the empty one.
    void load(int a, int b, int c, int empty, bool randomize = false) {
        std::vector<std::string> errors;
        // The board stands away from the origin, so slot positions hold only in its local space,
        // which is what at() reads. The lamp starts inactive so that the scene's own SolvedEvent
        // leaves a visible trace.
        const std::string text = R"({"objects": [{"name": "Lamp", "active": false},
            {"name": "Board", "transform": {"position": [5, 1, 5]},
             "components": [{"type": "Puzzle", "emptyPuzzle": "Board/Empty", "blocks": ["Board/A", "Board/B", "Board/C"],
                             "randomize": )" + std::string(randomize ? "true" : "false") + R"(,
                             "SolvedEvent": [{"target": "Lamp", "method": "SetActive", "arg": true}]}],
             "children": [)" + block("A", a) + ", " + block("B", b) + ", " + block("C", c) + ", " +
                                 block("Empty", empty) + "]}]}";
        ASSERT_TRUE(world.scenes().loadFromText(text, "puzzle.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
        puzzle = find("Board").getComponent<Puzzle>();
        // Added after the scene has started, so a puzzle solved during loading isn't counted here;
        // only activated and the lamp show it.
        puzzle->SolvedEvent.addListener([this] { ++solvedCount; });
        world.step(kStep);
    }
    Object& find(const std::string& path) {
        Object* o = world.scenes().activeScene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        // EXPECT_NE doesn't end the test, and the returned reference must still bind to an object,
        // so a missing path yields a new empty one.
        return o ? *o : world.createObject("missing " + path);
    }
    PuzzleBlock& part(const char* name) { return *find(std::string("Board/") + name).getComponent<PuzzleBlock>(); }
    Vec3 at(const char* name) { return part(name).transform().localPosition(); }

    World world{WorldConfig{HH_TEST_DATA}};
    Puzzle* puzzle = nullptr;
    int solvedCount = 0;
};

TEST_F(Puzzles, APuzzleThatStartsInOrderIsSolvedAtOnceAndNotShuffled) {
    // Randomize is on, yet the pieces stay put: the order is checked before any shuffling.
    load(0, 1, 2, 3, true);
    EXPECT_TRUE(puzzle->activated);  // on start, as the scene loads
    EXPECT_TRUE(find("Lamp").activeSelf());
    EXPECT_EQ(at("A"), kSlots[0]);
    EXPECT_EQ(at("Empty"), kSlots[3]);
}

struct MoveCase {
    const char* name;
    const char* block;
    bool slides;
    bool solves;
};

class PuzzleMoves : public Puzzles, public ::testing::WithParamInterface<MoveCase> {};

// B stands in slot 3 and the empty slot in 1: A (0.25 from it) and B (0.25) may slide
// into it, C (0.354, diagonal) may not; B's move finishes the puzzle.
TEST_P(PuzzleMoves, OnlyABlockBesideTheEmptySlotSlidesIntoIt) {
    load(0, 3, 2, 1);
    ASSERT_EQ(solvedCount, 0);
    const MoveCase& c = GetParam();
    // Positions and IDs are copied before the move because a slide swaps both between the block
    // and the empty slot. A takes slot 1 and ID 1 while the empty piece takes slot 0 and ID 0.
    const Vec3 from = at(c.block), empty = at("Empty");
    const int id = part(c.block).ID, emptyId = part("Empty").ID;
    part(c.block).PuzzleMoveBlock();
    EXPECT_EQ(at(c.block), c.slides ? empty : from);
    EXPECT_EQ(at("Empty"), c.slides ? from : empty);
    EXPECT_EQ(part(c.block).ID, c.slides ? emptyId : id);
    EXPECT_EQ(part("Empty").ID, c.slides ? id : emptyId);
    // B goes from slot 3 to 1, which puts A, B and C in 0, 1 and 2. A's slide is just as legal but
    // leaves the order wrong, so nothing fires.
    EXPECT_EQ(solvedCount, c.solves ? 1 : 0);
    EXPECT_EQ(puzzle->activated, c.solves);
}

INSTANTIATE_TEST_SUITE_P(Puzzle, PuzzleMoves,
                         ::testing::Values(MoveCase{"BesideSlides", "A", true, false},
                                           MoveCase{"DiagonalStays", "C", false, false},
                                           MoveCase{"LastMoveSolves", "B", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Puzzles, ASolvedPuzzleIgnoresFurtherMovesAndFiresOnce) {
    load(0, 3, 2, 1);
    part("B").PuzzleMoveBlock();
    ASSERT_EQ(solvedCount, 1);
    // The empty slot is now 3, and both B in 1 and C in 2 are 0.25 from it. Only the solved state
    // keeps them from sliding.
    part("B").PuzzleMoveBlock();
    part("C").PuzzleMoveBlock();
    EXPECT_EQ(at("B"), kSlots[1]);
    EXPECT_EQ(solvedCount, 1);
}

TEST_F(Puzzles, TheShuffleOnlySlidesSoEveryPieceStandsInTheSlotItsIdSays) {
    // The shuffle runs while the scene loads, so the seed has to be set first to give the same
    // moves on each run.
    world.random().seed(7);
    load(0, 3, 2, 1, true);
    std::vector<int> ids;
    for (const char* name : {"A", "B", "C", "Empty"}) {
        ids.push_back(part(name).ID);
        EXPECT_EQ(at(name), kSlots[part(name).ID]) << name;
    }
    std::sort(ids.begin(), ids.end());
    // Sorted, the IDs must be 0 to 3 once each; a swap that copied an ID without giving the other
    // back would show up as a duplicate.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Puzzles, MissingPiecesAreLoggedAndNothingMoves) {
    load(0, 3, 2, 1);
    LogCapture log;
    world.destroy(find("Board/C"));
    // The step lets the destruction take effect before the move looks for the pieces.
    world.step(kStep);
    part("B").PuzzleMoveBlock();  // would solve it, but C is gone
    EXPECT_EQ(solvedCount, 0);
    // The number is the index in the blocks list, where C is third.
    EXPECT_TRUE(log.contains("Board: puzzle block 2 is missing"));
    world.destroy(find("Board/Empty"));
    world.step(kStep);
    // Without the empty piece there is no slot to slide into, so the move must end with a log
    // entry and leave A in place.
    part("A").PuzzleMoveBlock();
    EXPECT_EQ(at("A"), kSlots[0]);
    EXPECT_TRUE(log.contains("Board: puzzle without its empty slot"));
}

}  // namespace
}  // namespace hh::game::test
