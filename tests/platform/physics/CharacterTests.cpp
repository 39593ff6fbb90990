#include "platform/core/MeshData.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

// The player's capsule centre stands this high above the ground it rests on.
constexpr float kStand = 1.0f + 0.08f;

class Capsule : public PhysicsTest {
protected:
    CharacterController& cc() { return get<CharacterController>("Player"); }
    // Walks at a speed per second, with gravity, for a number of frames.
    void walk(Vec3 speed, int n) {
        for (int i = 0; i < n; ++i) {
            cc().simpleMove(speed);
            frames(1);
        }
    }
};

TEST_F(Capsule, StandingOnTheFloorIsGroundedAndStaysPut) {
    load("[" + kFloor + ", " + player({0, 0, 0}) + "]");
    walk({0, 0, 0}, 30);
    EXPECT_TRUE(cc().isGrounded());
    EXPECT_TRUE(any(cc().collisionFlags() & CollisionFlags::Below));
    EXPECT_NEAR(pos("Player").y, kStand, 0.01f);
    EXPECT_NEAR(cc().velocity().y, 0.0f, 0.01f);
    // A move with no vertical part still finds the floor underfoot.
    cc().move({0.05f, 0, 0});
    EXPECT_TRUE(cc().isGrounded());
}

TEST_F(Capsule, WithNothingBelowItIsNotGroundedAndFalls) {
    load(list({player({0, 5, 0})}));
    walk({0, 0, 0}, 10);
    EXPECT_FALSE(cc().isGrounded());
    EXPECT_LT(pos("Player").y, 5 + kStand - 0.1f);
}

TEST_F(Capsule, WalkingIntoAWallStopsAtIt) {
    load("[" + kFloor + ", " + object("Wall", {0, 2, 3}, box({10, 4, 0.2f})) + ", " + player({0, 0, 0}) + "]");
    float furthest = 0;
    for (int i = 0; i < 120; ++i) {
        walk({0, 0, 3}, 1);
        furthest = std::max(furthest, pos("Player").z);
    }
    // Face of the wall at z = 2.9, radius 0.5, skin 0.08.
    EXPECT_NEAR(pos("Player").z, 2.9f - 0.5f - 0.08f, 0.02f);
    EXPECT_LT(furthest, 2.9f - 0.5f);
    EXPECT_TRUE(any(cc().collisionFlags() & CollisionFlags::Sides));
    EXPECT_TRUE(cc().isGrounded());
    EXPECT_NEAR(cc().velocity().z, 0.0f, 0.05f);
}

TEST_F(Capsule, WalkingAtAnAngleSlidesAlongTheWallAndStopsInACorner) {
    load("[" + kFloor + ", " + object("Wall", {0, 2, 3}, box({20, 4, 0.2f})) + ", " +
         object("Side", {4, 2, 0}, box({0.2f, 4, 10})) + ", " + player({0, 0, 0}) + "]");
    const float s = 3 * std::sqrt(0.5f);
    walk({s, 0, s}, 75);  // reaches the wall after 66 frames, then slides along it
    EXPECT_NEAR(pos("Player").z, 2.9f - 0.58f, 0.02f);
    EXPECT_GT(pos("Player").x, 2.5f);
    walk({s, 0, s}, 120);  // into the corner of the two walls
    EXPECT_NEAR(pos("Player").x, 3.9f - 0.58f, 0.02f);
    EXPECT_NEAR(pos("Player").z, 2.9f - 0.58f, 0.02f);
}

TEST_F(Capsule, SimpleMoveAtThreeUnitsPerSecondCoversThreeUnitsInASecond) {
    load("[" + kFloor + ", " + player({0, 0, 0}) + "]");
    walk({0, 0, 0}, 5);
    const Vec3 start = pos("Player");
    walk({3, 0, 0}, 60);
    EXPECT_NEAR(pos("Player").x - start.x, 3.0f, 0.05f);
    EXPECT_NEAR(pos("Player").y, start.y, 0.01f);
    EXPECT_NEAR(glm::length(cc().velocity()), 3.0f, 0.05f);
    // Time scale 0: no travel and no speed.
    world.time().setTimeScale(0);
    walk({3, 0, 0}, 10);
    EXPECT_NEAR(pos("Player").x - start.x, 3.0f, 0.05f);
    EXPECT_EQ(cc().velocity(), Vec3(0, 0, 0));
}

TEST_F(Capsule, WalkingOffALedgeClearsGroundedAndTheFallPassesMinusSeven) {
    // A 10 high platform ending at z = 1.
    load("[" + kFloor + ", " + object("Platform", {0, 5, -4}, box({4, 10, 10})) + ", " + player({0, 10, 0}) + "]");
    walk({0, 0, 0}, 5);
    ASSERT_TRUE(cc().isGrounded());
    walk({0, 0, 3}, 40);  // past the edge (the capsule clears it at z = 1.5)
    EXPECT_FALSE(cc().isGrounded());
    float slowest = 0;
    int airborne = 0;
    while (!cc().isGrounded() && airborne < 200) {
        walk({0, 0, 0}, 1);
        slowest = std::min(slowest, cc().velocity().y);
        ++airborne;
    }
    EXPECT_LE(slowest, -7.0f);
    EXPECT_LT(airborne, 200);
    EXPECT_NEAR(pos("Player").y, kStand, 0.02f);
    walk({0, 0, 0}, 1);
    EXPECT_NEAR(cc().velocity().y, 0.0f, 0.01f);  // landed
    EXPECT_TRUE(cc().isGrounded());
}

TEST_F(Capsule, AFastFallOntoAThinFloorDoesNotTunnel) {
    load(list({object("Thin", {0, 0, 0}, box({10, 0.02f, 10})), player({0, 30, 0})}));
    // One move of 40 units, and then a fall at a high gravity.
    cc().move({0, -40, 0});
    EXPECT_NEAR(pos("Player").y, 0.01f + kStand, 0.02f);
    EXPECT_TRUE(cc().isGrounded());
    obj("Player").transform().setPosition({0, 30, 0});
    physics().setGravity({0, -300, 0});
    walk({0, 0, 0}, 90);
    EXPECT_NEAR(pos("Player").y, 0.01f + kStand, 0.02f);
    EXPECT_TRUE(cc().isGrounded());
}

TEST_F(Capsule, StepsOntoLowLedgesButNotOntoHighOnes) {
    load("[" + kFloor + ", " + object("Step", {0, 0.1f, 2}, box({2, 0.2f, 2})) + ", " +
         object("Block", {4, 0.3f, 2}, box({2, 0.6f, 2})) + ", " + player({0, 0, 0}) + "]");
    walk({0, 0, 0}, 5);
    walk({0, 0, 2}, 60);
    EXPECT_NEAR(pos("Player").z, 2.0f, 0.05f);
    EXPECT_NEAR(pos("Player").y, 0.2f + kStand, 0.02f);
    EXPECT_TRUE(cc().isGrounded());

    obj("Player").transform().setPosition({4, kStand, 0});
    walk({0, 0, 0}, 5);
    walk({0, 0, 2}, 60);
    EXPECT_NEAR(pos("Player").z, 1.0f - 0.58f, 0.05f);
    EXPECT_NEAR(pos("Player").y, kStand, 0.02f);
}

TEST_F(Capsule, ClimbsWalkableSlopesButNotSteepOnes) {
    // Ramps rising along +Z out of the floor at z = 3.8 and 3.9: 30 degrees and 60 degrees.
    load("[" + kFloor + R"(, {"name": "Gentle", "transform": {"position": [0, 0, 4], "rotation": [-30, 0, 0]},
            "components": [{"type": "BoxCollider", "size": [2, 0.2, 8]}]},
           {"name": "Steep", "transform": {"position": [6, 0, 4], "rotation": [-60, 0, 0]},
            "components": [{"type": "BoxCollider", "size": [2, 0.2, 8]}]}, )" +
         player({0, 0, 0}) + "]");
    walk({0, 0, 0}, 5);
    walk({0, 0, 2}, 150);  // up to z = 5 (the ramp is 0.69 high there), short of its top end
    EXPECT_GT(pos("Player").z, 4.5f);
    EXPECT_GT(pos("Player").y, kStand + 0.4f);
    EXPECT_TRUE(cc().isGrounded());

    obj("Player").transform().setPosition({6, kStand, 0});
    walk({0, 0, 0}, 5);
    walk({0, 0, 2}, 240);
    EXPECT_LT(pos("Player").y, kStand + 0.5f);
}

TEST_F(Capsule, WalkingIntoALooseCrateShovesItAlong) {
    load("[" + kFloor + ", " +
         object("Crate", {0, 0.25f, 1.5f}, R"({"type": "Rigidbody", "mass": 0.5}, )" + box({0.5f, 0.5f, 0.5f}) +
                                              R"(, {"type": "ContactLog"})") +
         ", " + player({0, 0, 0}) + "]");
    walk({0, 0, 0}, 5);
    walk({0, 0, 2}, 90);
    EXPECT_GT(pos("Player").z, 2.5f);   // not stopped by it
    EXPECT_GT(pos("Crate").z, pos("Player").z);  // pushed ahead
    auto& hits = get<ContactLog>("Crate");
    EXPECT_EQ(hits.events, (std::vector<std::string>{"hit Floor", "hit Player"}));
    ASSERT_EQ(hits.speeds.size(), 2u);
    EXPECT_NEAR(hits.speeds[1], 2.0f, 0.1f);  // met at the capsule's walking speed
}

TEST_F(Capsule, MovingUpIntoACeilingReportsAbove) {
    load("[" + kFloor + ", " + object("Ceiling", {0, 3, 0}, box({10, 1, 10})) + ", " + player({0, 0, 0}) + "]");
    const CollisionFlags f = cc().move({0, 1, 0});
    EXPECT_TRUE(any(f & CollisionFlags::Above));
    EXPECT_NEAR(pos("Player").y + 1.0f, 2.5f - 0.08f, 0.02f);
    EXPECT_FALSE(cc().isGrounded());
}

TEST_F(Capsule, PlacedInsideABoxItIsPushedOut) {
    load("[" + kFloor + ", " + object("Crate", {0.7f, 1, 0}, box({1, 2, 1})) + ", " + player({0, 0, 0}) + "]");
    cc().move({0, 0, 0});
    EXPECT_LE(pos("Player").x, 0.2f - 0.5f + 1e-3f);  // the crate's face is at x = 0.2
    EXPECT_NEAR(pos("Player").z, 0.0f, 0.01f);
}

TEST_F(Capsule, WalksOnAStaticMeshFloor) {
    auto quad = std::make_shared<MeshData>(MeshData::plane({20, 20}));
    world.assets().add<MeshData>("physics/quad", quad);
    load(list({R"({"name": "Ground", "components": [{"type": "MeshCollider", "mesh": "physics/quad"}]})", player({0, 0, 0})}));
    walk({0, 0, 0}, 5);
    walk({2, 0, 0}, 60);
    EXPECT_TRUE(cc().isGrounded());
    EXPECT_NEAR(pos("Player").y, kStand, 0.02f);
    EXPECT_NEAR(pos("Player").x, 2.0f, 0.05f);
}

TEST_F(Capsule, HeightAndCentreChangesTakeEffectOnTheNextMove) {
    // Crouching: the capsule shrinks around a lowered centre so that its bottom stays put.
    load("[" + kFloor + ", " + object("Low", {0, 1.6f, 3}, box({4, 0.2f, 1})) + ", " + player({0, 0, 0}) + "]");
    walk({0, 0, 0}, 5);
    walk({0, 0, 3}, 60);
    EXPECT_LT(pos("Player").z, 3 - 0.5f - 0.5f);  // standing, the beam stops it
    cc().height = 1.0f;
    cc().center = {0, -0.5f, 0};
    walk({0, 0, 3}, 60);
    EXPECT_GT(pos("Player").z, 4.0f);  // crouched, it passes under
    EXPECT_NEAR(pos("Player").y, kStand, 0.02f);
}

// A capsule standing still makes the same move frame after frame; whatever comes to
// touch it or leaves from under it between two such moves is met by the next one.
struct AroundCase {
    const char* name;
    void (*change)(World&);
    bool falls;  // else it is pushed out toward -x
};

class StandingCapsule : public Capsule, public ::testing::WithParamInterface<AroundCase> {};

TEST_P(StandingCapsule, TheNextMoveMeetsWhatChangedAroundIt) {
    const std::string kinematic = R"({"type": "Rigidbody", "isKinematic": true}, )";
    load(list({kFloor, player({0, 0, 0}), object("Wall", {1.5f, 1, 0}, box({1, 2, 1})),
               object("Cart", {0, 1, 5}, kinematic + box({1, 2, 1})),
               object("Other", {-5, kStand, 0}, R"({"type": "CharacterController"})")}));
    walk({0, 0, 0}, 30);
    const Vec3 before = pos("Player");
    ASSERT_NEAR(before.x, 0.0f, 1e-4f);
    GetParam().change(world);
    cc().simpleMove({0, 0, 0});
    if (GetParam().falls) {
        EXPECT_LT(pos("Player").y, before.y - 1e-3f);
    } else {
        EXPECT_LT(pos("Player").x, -0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StandingCapsule,
    ::testing::Values(
        AroundCase{"WallMovedOntoIt", [](World& w) { w.find("Wall")->transform().setPosition({0.6f, 1, 0}); }, false},
        AroundCase{"WallGrownOntoIt",
                   [](World& w) {
                       w.find("Wall")->getComponent<BoxCollider>()->size = {3, 2, 1};
                       w.runFrames(1, 1.0f / 60.0f);  // the step takes in the new size
                   },
                   false},
        AroundCase{"KinematicBodyMovedOntoIt", [](World& w) { w.find("Cart")->transform().setPosition({0.6f, 1, 0}); },
                   false},
        AroundCase{"OtherCapsuleMovedOntoIt",
                   [](World& w) { w.find("Other")->transform().setPosition({0.6f, kStand, 0}); }, false},
        AroundCase{"FloorSwitchedOff", [](World& w) { w.find("Floor")->setActive(false); }, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Capsule, MoveOfADisabledControllerIsIgnoredAndLoggedOnce) {
    load("[" + kFloor + ", " + player({0, 0, 0}) + "]");
    walk({0, 0, 0}, 5);
    cc().setEnabled(false);
    LogCapture log;
    const Vec3 before = pos("Player");
    EXPECT_EQ(cc().move({1, 0, 0}), CollisionFlags::None);
    cc().simpleMove({1, 0, 0});
    EXPECT_EQ(pos("Player"), before);
    int warnings = 0;
    for (auto& l : log.lines()) warnings += l.find("disabled character controller") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(cc().move({0, 0, NAN}) != CollisionFlags::None);
}

}  // namespace
}  // namespace hh::test
