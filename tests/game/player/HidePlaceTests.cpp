/*
 * Checks how entering and leaving hiding places sets the player's hidePlace and the leave button,
 * and when Mother remembers the place. walkTo teleports the player along x and runs the world
 * briefly, because hiding starts and ends through physics contacts and not through the move
 * itself. Other tests end hiding by the Unhide input or a respawn, put a foreign body into a
 * volume, or load a place that has no player to find.
 */
#include "tests/game/player/PlayerRoom.h"

namespace hh::game::test {
namespace {

// Body positions (x) in the room: BedA spans -9..-7, ChestB -7.5..-5.5; the capsule is
// 0.3 thick each way.
constexpr float kInBedOnly = -8.5f;
// The capsule spans -7.55..-6.95 here, reaching into both volumes; at -8.5 it spans -8.8..-8.2,
// clear of the chest.
constexpr float kInBoth = -7.25f;
constexpr float kOutside = 0;

class Hiding : public PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        load();
        bed = find("HidePlaces/BedA").getComponent<HidePlace>();
        chest = find("HidePlaces/ChestB").getComponent<HidePlace>();
    }
    void walkTo(float x) {
        teleport(x);
        world.runFor(0.05f, kStep);  // the contacts of the next physics step
    }
    bool leaveButton() { return active("Canvas/Unhide"); }

    HidePlace* bed = nullptr;
    HidePlace* chest = nullptr;
};

TEST_F(Hiding, TheLeaveButtonIsHiddenAtStartAndThePlayerFound) {
    EXPECT_FALSE(leaveButton());
    EXPECT_EQ(bed->player.get(), player);
}

TEST_F(Hiding, EnteringHidesAndLeavingUnhides) {
    walkTo(kInBedOnly);
    EXPECT_EQ(player->hidePlace.get(), bed);
    EXPECT_TRUE(leaveButton());
    walkTo(kOutside);
    EXPECT_FALSE(player->hidePlace);
    EXPECT_FALSE(leaveButton());
}

// The last place entered is the current one, and leaving any volume ends hiding.
TEST_F(Hiding, LeavingAnOverlappingSecondPlaceUnhidesInsideTheFirst) {
    walkTo(kInBedOnly);
    walkTo(kInBoth);
    EXPECT_EQ(player->hidePlace.get(), chest);
    // He leaves the chest but was in the bed all along; with no fresh entry, the bed does not
    // become the current place again.
    walkTo(kInBedOnly);
    EXPECT_FALSE(player->hidePlace);
    EXPECT_FALSE(leaveButton());
}

TEST_F(Hiding, UnhideShowsThePlayerUntilThePlaceIsEnteredAgain) {
    walkTo(kInBedOnly);
    press("Unhide");
    EXPECT_FALSE(player->hidePlace);
    EXPECT_FALSE(leaveButton());
    // Hiding begins on entering and not on staying, so standing in the volume does not hide him
    // again; he has to go out and come back.
    world.runFor(0.5f, kStep);
    EXPECT_FALSE(player->hidePlace);  // still inside, not hidden
    walkTo(kOutside);
    walkTo(kInBedOnly);
    EXPECT_EQ(player->hidePlace.get(), bed);
}

// Only the lock keeps him in, and broken legs do not; leaves is the expected outcome.
struct UnhideCase {
    const char* name;
    bool locked;
    bool legsBroken;
    bool leaves;
};

class Unhide : public Hiding, public ::testing::WithParamInterface<UnhideCase> {};

TEST_P(Unhide, WorksUnlessThePlayerIsLocked) {
    walkTo(kInBedOnly);
    if (GetParam().legsBroken) player->PlayerLegsBreak();
    // Set after PlayerLegsBreak, so the case's own value is the one in force when the input comes.
    player->locked = GetParam().locked;
    press("Unhide");
    EXPECT_EQ(!player->hidePlace, GetParam().leaves);
}

INSTANTIATE_TEST_SUITE_P(Hiding, Unhide,
                         ::testing::Values(UnhideCase{"Free", false, false, true},
                                           UnhideCase{"LegsBroken", false, true, true},
                                           UnhideCase{"Locked", true, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct Sight {
    const char* name;
    bool motherSees;
    bool remembered;
};

class SeenHiding : public Hiding, public ::testing::WithParamInterface<Sight> {};

TEST_P(SeenHiding, MotherRemembersOnlyAPlaceSheSawThePlayerEnter) {
    // Set before the walk, because what counts is whether she sees him at the moment he enters.
    mother->seePlayer = GetParam().motherSees;
    walkTo(kInBedOnly);
    EXPECT_EQ(mother->playerHidePlace.get() == bed, GetParam().remembered);
    // The comparison above would also pass if she remembered some other place, so the unseen case
    // demands that she remembers none.
    if (!GetParam().remembered) {
        EXPECT_FALSE(mother->playerHidePlace);
    }
}

INSTANTIATE_TEST_SUITE_P(Hiding, SeenHiding,
                         ::testing::Values(Sight{"InFrontOfHer", true, true}, Sight{"OutOfHerSight", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Hiding, RespawnEndsHiding) {
    walkTo(kInBedOnly);
    // No world step follows, so no contact can have reported him leaving the bed: Respawn itself
    // must end the hiding and hide the button.
    control->Respawn();
    EXPECT_FALSE(player->hidePlace);
    EXPECT_FALSE(leaveButton());
    EXPECT_NEAR(player->transform().position().x, 0, 1e-4f);
}

// Contacts are not filtered: any body in the volume counts, wherever the player is.
TEST_F(Hiding, AnyBodyInTheVolumeHidesThePlayer) {
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(
        R"({"objects": [{"name": "Box", "transform": {"position": [-8, 3, 0]},
            "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "Rigidbody"}]}]})",
        "box.json", LoadMode::Additive, &errors))
        << errors.front();
    world.runFor(1.5f, kStep);  // it falls into the bed's volume
    EXPECT_EQ(player->hidePlace.get(), bed);
}

// The place looks for the player by tag, so the tag is removed before the lone place is loaded.
// Additive loading keeps the room, which leaves the real player there to show that neither call
// touched him.
TEST_F(Hiding, WithoutAPlayerThePlaceLogsAndDoesNothing) {
    LogCapture log;
    find("Player").setTag("Untagged");
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(
        R"({"objects": [{"name": "Lone", "components": [{"type": "HidePlace"}]}]})", "lone.json", LoadMode::Additive,
        &errors))
        << errors.front();
    auto* lone = world.find("Lone")->getComponent<HidePlace>();
    lone->Interact();
    lone->ExitHidePlace();
    EXPECT_TRUE(log.contains("no PlayerController"));
    EXPECT_FALSE(player->hidePlace);
}

}  // namespace
}  // namespace hh::game::test
