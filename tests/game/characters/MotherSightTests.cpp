// Mother's hearing, sight and catch trigger, with her and the player held still at
// exact places so that distances and angles come out exact; and her answer to faulty
// scene data.

#include "tests/game/characters/MotherHouse.h"

#include "game/economy/StoreKeys.h"
#include "platform/physics/Collider.h"

namespace hh::game::test {
namespace {

constexpr Vec3 kHome{0, 0.9f, 0};  // her origin, 0.9 over the floor

class MotherSenses : public MotherHouse {
protected:
    void SetUp() override {
        MotherHouse::SetUp();
        load();
        holdMother(kHome);
    }
    void hidePlayer(bool hidden) { player->hidePlace = hidden ? bed : nullptr; }
    // Holds the player so that his sight point (where her eyes aim) is at p.
    void sightAt(const Vec3& p) {
        holdPlayer(p);
        holdPlayer(p - (player->sightPoint() - playerAt()));
    }
    // The capsule as the crouch blend leaves it: bottom on the floor, crouchHeight tall.
    void crouchBody() {
        player->crouch = true;
        body->height = player->crouchHeight;
        body->center = Vec3(0, -(player->normalHeight - player->crouchHeight) / 2, 0);
    }
};

struct HearingCase {
    const char* name;
    float distance;  // straight behind her, at her height
    bool crouch;
    bool moving;
    bool hidden;
    bool screened;   // a screen stands halfway between them
    bool heard;
};

class MotherHearing : public MotherSenses, public ::testing::WithParamInterface<HearingCase> {};

// closeDistance is 4: halved to 2 while crouching, inclusive at the radius.
TEST_P(MotherHearing, HearsAMovingPlayerWithinTheRadiusAndNoticesHisPoint) {
    const HearingCase& c = GetParam();
    holdPlayer(kHome + Vec3(0, 0, -c.distance));
    player->crouch = c.crouch;
    player->playerMoving = c.moving;
    hidePlayer(c.hidden);
    if (c.screened) screenAt(kHome + Vec3(0, 0.6f, -c.distance / 2));

    world.step(kStep);

    EXPECT_EQ(glm::length(mother->lastSawPoint) > 0, c.heard);
    if (c.heard) {  // the player's point moved onto the floor's navigation mesh
        EXPECT_LT(flat(mother->lastSawPoint, playerAt()), 0.05f);
        EXPECT_LT(mother->lastSawPoint.y, 0.2f);
    }
    EXPECT_FALSE(mother->seePlayer);  // hearing starts no chase
    EXPECT_FALSE(mother->chasePlayer);
}

INSTANTIATE_TEST_SUITE_P(
    Mother, MotherHearing,
    ::testing::Values(HearingCase{"StandingAtTheRadius", 4, false, true, false, false, true},
                      HearingCase{"StandingJustBeyond", 4.05f, false, true, false, false, false},
                      HearingCase{"CrouchingAtHalfTheRadius", 2, true, true, false, false, true},
                      HearingCase{"CrouchingJustBeyondHalf", 2.05f, true, true, false, false, false},
                      HearingCase{"StandingStillClose", 1, false, false, false, false, false},
                      HearingCase{"HiddenAndMovingClose", 1, false, true, true, false, false},
                      HearingCase{"BehindAScreen", 2, false, true, false, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct ViewCase {
    const char* name;
    Vec2 fov;
    Vec3 offset;  // of the player from her head
    bool crouch;
    bool hidden;
    bool screened;
    bool seen;
};

class MotherSight : public MotherSenses, public ::testing::WithParamInterface<ViewCase> {};

// Her head faces +Z; the angles from her eyes to the player's sight point of 0, 90 and
// 180 degrees are exact.
TEST_P(MotherSight, SeesThePlayerInsideTheInclusiveBandUnlessHiddenOrScreened) {
    const ViewCase& c = GetParam();
    mother->enemyFOV = c.fov;
    sightAt(head() + c.offset);
    player->crouch = c.crouch;
    hidePlayer(c.hidden);
    if (c.screened) screenAt(head() + c.offset * 0.5f);

    world.step(kStep);

    EXPECT_EQ(mother->seePlayer, c.seen);
    EXPECT_EQ(mother->chasePlayer, c.seen);
    EXPECT_EQ(mother->catchPlayerState, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Mother, MotherSight,
    ::testing::Values(ViewCase{"AheadAtTheLowerBound", {0, 60}, {0, 0, 3}, false, false, false, true},
                      ViewCase{"AheadBelowTheBand", {10, 60}, {0, 0, 3}, false, false, false, false},
                      ViewCase{"AbeamAtTheUpperBound", {0, 90}, {3, 0, 0}, false, false, false, true},
                      ViewCase{"AbeamPastTheUpperBound", {0, 89.9f}, {3, 0, 0}, false, false, false, false},
                      ViewCase{"AbeamAtTheLowerBound", {90, 180}, {3, 0, 0}, false, false, false, true},
                      ViewCase{"BehindAtTheUpperBound", {120, 180}, {0, 0, -3}, false, false, false, true},
                      ViewCase{"BehindPastTheBand", {0, 179.9f}, {0, 0, -3}, false, false, false, false},
                      // Straight above her head is 90 degrees off her facing, not 0.
                      ViewCase{"StraightAbove", {0, 60}, {0, 3, 0}, false, false, false, false},
                      ViewCase{"CrouchingFarAhead", {0, 60}, {0, 0, 11}, true, false, false, true},
                      ViewCase{"BeyondSeeDistance", {0, 60}, {0, 0, 12.5f}, false, false, false, false},
                      ViewCase{"HiddenInPlainView", {0, 60}, {0, 0, 3}, false, true, false, false},
                      ViewCase{"BehindAScreen", {0, 60}, {0, 0, 3}, false, false, true, false},
                      // Each test alone rules her out, whichever runs first.
                      ViewCase{"BehindAndScreened", {0, 60}, {0, 0, -3}, false, false, true, false},
                      ViewCase{"HiddenBehindHer", {0, 60}, {0, 0, -3}, false, true, false, false},
                      ViewCase{"HiddenBehindAScreen", {0, 60}, {0, 0, 3}, false, true, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct CoverCase {
    const char* name;
    float distance;  // of the player's origin ahead of hers, on the floor
    bool crouch;
    bool sofa;       // a 0.9 m sofa just in front of the player
    bool seen;
};

class MotherCover : public MotherSenses, public ::testing::WithParamInterface<CoverCase> {};

// Her eyes look at the player's upper body, which sinks below waist-high furniture
// when he crouches; standing, or crouching in the open, he is seen.
TEST_P(MotherCover, ACrouchedPlayerBehindWaistHighFurnitureIsOutOfSight) {
    const CoverCase& c = GetParam();
    holdPlayer(Vec3(0, 0.9f, c.distance));
    if (c.crouch) crouchBody();
    if (c.sofa) {  // its back 5 cm from the player's capsule
        Object& sofa = world.createObject("Sofa");
        sofa.transform().setPosition(Vec3(0, 0.45f, c.distance - body->radius - 0.05f - 0.45f));
        sofa.addComponent<BoxCollider>()->size = Vec3(2.4f, 0.9f, 0.9f);
    }
    world.step(kStep);

    EXPECT_LT(player->sightPoint().y, c.crouch ? 0.9f : 1.8f);
    EXPECT_EQ(mother->seePlayer, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherCover,
                         ::testing::Values(CoverCase{"CrouchedBehindTheSofa", 3.8f, true, true, false},
                                           CoverCase{"CrouchedBehindTheSofaClose", 2, true, true, false},
                                           CoverCase{"CrouchedBehindTheSofaFar", 10, true, true, false},
                                           CoverCase{"StandingBehindTheSofa", 3.8f, false, true, true},
                                           CoverCase{"CrouchedInTheOpen", 3.8f, true, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct CatchRangeCase {
    const char* name;
    float distance;  // straight ahead, at her height
    bool grounded;
    bool caught;
};

class MotherCatchRange : public MotherSenses, public ::testing::WithParamInterface<CatchRangeCase> {};

TEST_P(MotherCatchRange, CatchesASeenPlayerOnTheGroundWithinCatchDistance) {
    const CatchRangeCase& c = GetParam();
    store->setInt(keys::parent, 5);
    LogCapture log;
    holdPlayer(kHome + Vec3(0, 0, c.distance));
    player->canBeCatchen = c.grounded;

    world.step(kStep);

    ASSERT_TRUE(mother->seePlayer);
    EXPECT_EQ(mother->catchPlayerState != 0, c.caught);
    EXPECT_EQ(log.count("Player Is Catched By Mother"), c.caught ? 1 : 0);
    EXPECT_EQ(store->getInt(keys::parent), c.caught ? 0 : 5);
    EXPECT_EQ(player->locked, c.caught);
    EXPECT_EQ(body->enabled(), !c.caught);
}

INSTANTIATE_TEST_SUITE_P(Mother, MotherCatchRange,
                         ::testing::Values(CatchRangeCase{"AtCatchDistance", 1.2f, true, true},
                                           CatchRangeCase{"JustBeyond", 1.25f, true, false},
                                           CatchRangeCase{"InTheAir", 1.2f, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct BadDataCase {
    const char* name;
    const char* object;
    const char* type;
    const char* field;     // null: the whole component is left out
    nlohmann::json value;  // null: the field is left out
    const char* logged;
};

class MotherBadData : public MotherHouse, public ::testing::WithParamInterface<BadDataCase> {};

// Faulty scene values are logged on "game" and she carries on without them.
TEST_P(MotherBadData, LogsAndCarriesOn) {
    const BadDataCase& c = GetParam();
    LogCapture log;
    load([&](nlohmann::json& doc) {
        if (!c.field) return removeComponent(doc, c.object, c.type);
        nlohmann::json& fields = component(doc, c.object, c.type);
        if (c.value.is_null())
            fields.erase(c.field);
        else
            fields[c.field] = c.value;
    });
    holdPlayer(Vec3(1.5f, 0.9f, 5));  // in her view
    world.step(kStep);
    holdPlayer(Vec3(4, 0.9f, 6));  // into the bed
    world.runFor(1, kStep);
    mother->FootStepPlay();
    world.step(kStep);

    bool found = false;
    for (const LogEntry& e : log.entries())
        if (e.channel == "game" && e.message.find(c.logged) != std::string::npos) found = true;
    EXPECT_TRUE(found) << c.logged;
}

INSTANTIATE_TEST_SUITE_P(
    Mother, MotherBadData,
    ::testing::Values(
        BadDataCase{"NoPlayer", "Mother", "Enemy", "player", nullptr, "Mother has no player"},
        BadDataCase{"NoHead", "Mother", "Enemy", "head", nullptr, "Mother has no head"},
        BadDataCase{"OneWaypoint", "Mother", "Enemy", "wayPoints", {"Waypoints/WP1"}, "at least two waypoints"},
        BadDataCase{"OneFootstep", "Mother", "Enemy", "footSteps", {"mother_step1"}, "at least two footSteps"},
        BadDataCase{"NoAgent", "Mother", "NavMeshAgent", nullptr, nullptr, "Mother has no NavMeshAgent"},
        BadDataCase{"HidePlaceWithoutStand", "Bed", "HidePlace", "enemyPosition", nullptr, "has no enemyPosition"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::game::test
