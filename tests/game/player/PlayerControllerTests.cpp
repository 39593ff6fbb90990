/*
 * Drives the player controller with simulated input in the shared test room and reads the outcome
 * from the player, its body, the camera, the animations and the inventory. The fixture loads the
 * scene afresh for each test and lets the player settle before the test body begins. Input takes
 * effect only when the world steps, so the tests set an axis or press a button, run some frames
 * and then compare. An axis stays set until it is written again, while a press counts for one
 * frame. The parameterised suites run one body over a table of named cases, mostly chosen on both
 * sides of a limit.
 */
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"
#include "tests/game/player/PlayerRoom.h"

#include <glm/gtc/constants.hpp>

namespace hh::game::test {
namespace {

float degrees(float radians) { return radians * 180.0f / glm::pi<float>(); }

class Player : public PlayerRoom {
protected:
    // The base class registers the footstep clips first. load() then reads the scene, fills the
    // component pointers and runs 0.25 s, so a test starts with the player resting on the floor.
    void SetUp() override {
        PlayerRoom::SetUp();
        load();
    }
    // One frame of a drag worth `degrees` of look at the default sensitivity (50).
    void drag(const char* axis, float deg) {
        // The axis value is the wanted angle divided by what one unit of axis turns in a frame, 2
        // * 50 * kStep, so the frame length cancels out. A changed sensitivity would scale each
        // expected angle below.
        input().setAxis(axis, deg / (2 * 50 * kStep));
        world.step(kStep);
        input().setAxis(axis, 0);
        world.step(kStep);
    }
    // Measured from the camera's real direction, independently of clampX: a forward.y of 0.5 gives
    // 30 degrees. Rounding can push the component just past 1, where asin returns NaN, hence the
    // clamp.
    float lookUp() { return degrees(std::asin(std::clamp(camera().forward().y, -1.0f, 1.0f))); }
    std::string crouchIcon() { return find("Canvas/Crouch").getComponent<Image>()->sprite; }
};

// clampX is the controller's own pitch count and lookUp the angle the camera really shows; the two
// are checked separately so that they can't drift apart.
struct Look {
    const char* name;
    std::vector<float> drags;  // degrees of "Mouse Y", one frame each
    float clampX;
    float lookUp;
};

class Pitch : public Player, public ::testing::WithParamInterface<Look> {};

// Past a bound the camera is pinned there and the rest of that frame's drag is gone,
// so dragging back starts from the bound.
TEST_P(Pitch, IsPinnedAtTheBound) {
    // For {80, 30, -10} the sum stops at 90 instead of 110, and the last drag gives 80. Had the
    // excess been kept, 110 - 10 would still be pinned at 90.
    for (float d : GetParam().drags) drag("Mouse Y", d);
    EXPECT_NEAR(player->clampX, GetParam().clampX, 1e-3f);
    EXPECT_NEAR(lookUp(), GetParam().lookUp, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Player, Pitch,
                         ::testing::Values(Look{"WithinTheBounds", {30}, 30, 30},
                                           Look{"UpPastTheBoundPinsStraightUp", {80, 30}, 90, 90},
                                           Look{"RestOfTheDragIsDiscarded", {80, 30, -10}, 80, 80},
                                           Look{"DownPastTheBoundPinsStraightDown", {-80, -30}, -90, -90},
                                           Look{"DownAndBackUp", {-80, -30, 45}, -45, -45}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Player, MouseXTurnsTheBodyWithoutALimit) {
    drag("Mouse X", 45);
    EXPECT_NEAR(player->clampY, 45, 1e-3f);
    EXPECT_NEAR(normalizeAngle(player->transform().eulerAngles().y), 135, 0.05f);  // the spawn faces 90
    // Bounds this narrow would stop the second drag at once if they applied. The yaw instead
    // reaches 90 + 45 + 45 = 180.
    player->clampYaxis = Vec2(-10, 10);  // only used with clampByY
    drag("Mouse X", 45);
    EXPECT_NEAR(normalizeAngle(player->transform().eulerAngles().y), 180, 0.05f);
}

TEST_F(Player, YawIsPinnedAtTheSameBoundWhenLimited) {
    player->clampByY = true;
    player->clampYaxis = Vec2(-30, 30);
    drag("Mouse X", 50);
    EXPECT_FLOAT_EQ(player->clampY, 30);
    // With the limit on, the body's yaw equals the pinned value itself, 30, and isn't added to the
    // spawn's 90 as in the unlimited test.
    EXPECT_NEAR(normalizeAngle(player->transform().eulerAngles().y), 30, 0.05f);
}

struct Walk {
    const char* name;
    bool crouched;
    float speed;
};

class Walking : public Player, public ::testing::WithParamInterface<Walk> {};

TEST_P(Walking, MovesAlongTheBodyAtItsSpeedWithTheHeadBob) {
    if (GetParam().crouched) {
        press("Crouch");
        // A full second lets the crouch blend finish before the distance is measured.
        world.runFor(1, kStep);
    }
    const Vec3 before = player->transform().position();
    input().setAxis("Vertical", 1);
    world.runFor(1, kStep);
    const Vec3 moved = player->transform().position() - before;
    EXPECT_NEAR(moved.x, GetParam().speed, 0.1f);  // the spawn faces +X
    EXPECT_NEAR(moved.z, 0, 0.01f);
    EXPECT_TRUE(player->playerMoving);
    EXPECT_EQ(playing("Player/Camera"), "CameraMove");
    // The bob is slowed with the walk: 3 * 0.25 = 0.75 standing and 1.5 * 0.25 = 0.375 crouched.
    EXPECT_FLOAT_EQ(find("Player/Camera").getComponent<Animation>()->speed("CameraMove"), GetParam().speed * 0.25f);

    input().setAxis("Vertical", 0);
    world.runFor(0.1f, kStep);
    EXPECT_FALSE(player->playerMoving);
    EXPECT_EQ(playing("Player/Camera"), "CameraIdle");
}

INSTANTIATE_TEST_SUITE_P(Player, Walking, ::testing::Values(Walk{"Standing", false, 3}, Walk{"Crouched", true, 1.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

struct Fall {
    const char* name;
    float verticalSpeed;  // in the last airborne frame
    bool breaks;
};

class HardFall : public Player, public ::testing::WithParamInterface<Fall> {};

// The body is lifted 0.35 above the floor and gravity set so that the first frame of
// the fall moves at exactly the case's speed; it lands in the second frame.
TEST_P(HardFall, BreaksTheLegsFromMinus7) {
    // One step of gravity adds gravity * kStep, so dividing by kStep makes the first frame's speed
    // the case's value whatever the step length is.
    PhysicsWorld::of(world).setGravity(Vec3(0, GetParam().verticalSpeed / kStep, 0));
    teleport(0, 1.25f);
    world.step(kStep);
    EXPECT_FALSE(body->isGrounded());
    EXPECT_FLOAT_EQ(body->velocity().y, GetParam().verticalSpeed);
    world.step(kStep);
    ASSERT_TRUE(body->isGrounded());
    // Such strong gravity was needed only for the landing; the runs below use an ordinary value.
    PhysicsWorld::of(world).setGravity(Vec3(0, -9.81f, 0));

    // The bound is inclusive: -7 breaks the legs and -6.9 doesn't. A break both locks movement and
    // forces the crouch.
    EXPECT_EQ(player->lockedMovement, GetParam().breaks);
    EXPECT_EQ(player->crouch, GetParam().breaks);
    EXPECT_FALSE(player->legBreak);
    if (!GetParam().breaks) return;
    EXPECT_FLOAT_EQ(player->moveSpeed, player->crouchSpeed);
    EXPECT_FLOAT_EQ(body->height, player->crouchHeight);
    EXPECT_NEAR(camera().localPosition().y, player->cameraCrouchOffset, 1e-5f);
    EXPECT_EQ(playing("Canvas/Blood"), "BloodPulse");
    EXPECT_EQ(crouchIcon(), "sit");  // the break leaves the icon alone

    // 2.9 s and then 3.1 s after the landing bracket a lock of about three seconds. Its end frees
    // the movement but leaves the player crouched.
    world.runFor(2.9f, kStep);
    EXPECT_TRUE(player->lockedMovement);
    world.runFor(0.2f, kStep);
    EXPECT_FALSE(player->lockedMovement);
    EXPECT_TRUE(player->crouch);
    EXPECT_EQ(playing("Canvas/Blood"), "BloodFade");
}

INSTANTIATE_TEST_SUITE_P(Player, HardFall,
                         ::testing::Values(Fall{"AtMinus7", -7, true}, Fall{"AtMinus6_9", -6.9f, false},
                                           Fall{"Faster", -9, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Player, DuringALegBreakTheBodyTurnsButDoesNotWalkCrouchOrDrop) {
    holdCup();
    // The break already leaves the player crouched, so crouch still being true after the press
    // shows that the toggle was ignored.
    player->PlayerLegsBreak();
    const Vec3 at = player->transform().position();
    input().setAxis("Vertical", 1);
    drag("Mouse X", 30);
    press("Crouch");
    press("Drop");
    EXPECT_NEAR(player->clampY, 30, 1e-3f);
    EXPECT_NEAR(glm::length(player->transform().position() - at), 0, 1e-4f);
    EXPECT_TRUE(player->crouch);
    EXPECT_TRUE(holdsCup());
}

// Open leaves the player where he spawned, UnderCeiling moves him to x = 8, and InTheAir lifts him
// to y = 6, high enough to be falling still when the press is handled.
enum class Where { Open, UnderCeiling, InTheAir };

struct Posture {
    const char* name;
    Where where;
    bool crouchedBefore;
    bool crouchedAfter;
};

class Crouching : public Player, public ::testing::WithParamInterface<Posture> {};

TEST_P(Crouching, TogglesOnTheGroundWithHeadRoom) {
    const Posture& c = GetParam();
    if (c.crouchedBefore) {
        press("Crouch");
        world.runFor(1, kStep);
        ASSERT_TRUE(player->crouch);
    }
    if (c.where == Where::UnderCeiling) teleport(8);
    if (c.where == Where::InTheAir) teleport(0, 6);
    // One frame at the new place updates the grounded state before the press is judged.
    world.step(kStep);
    press("Crouch");
    world.step(kStep);
    if (c.where == Where::InTheAir) {
        EXPECT_FALSE(body->isGrounded());
    }
    EXPECT_EQ(player->crouch, c.crouchedAfter);
    EXPECT_FLOAT_EQ(player->moveSpeed, c.crouchedAfter ? player->crouchSpeed : player->walkSpeed);
    // The icon shows what the next press would do, so a crouched player sees "stand".
    EXPECT_EQ(crouchIcon(), c.crouchedAfter ? "stand" : "sit");
}

INSTANTIATE_TEST_SUITE_P(Player, Crouching,
                         ::testing::Values(Posture{"CrouchesOnTheGround", Where::Open, false, true},
                                           Posture{"StandsUpInTheOpen", Where::Open, true, false},
                                           Posture{"StaysCrouchedUnderALowCeiling", Where::UnderCeiling, true, true},
                                           Posture{"CrouchInTheAirIsIgnored", Where::InTheAir, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The capsule shrinks toward the floor and the camera comes down with it.
TEST_F(Player, CrouchingBlendsTheCapsuleAndCameraDown) {
    const float bottom = player->transform().position().y - body->height / 2;
    press("Crouch");
    world.runFor(1, kStep);
    EXPECT_NEAR(body->height, 1.0f, 1e-3f);
    EXPECT_NEAR(body->center.y, -0.4f, 1e-3f);
    // The crouched capsule reaches 0.4 + 1.0 / 2 = 0.9 below the body's position, as the standing
    // one did. If the centre weren't lowered along with the height, the feet would leave the
    // floor.
    EXPECT_NEAR(player->transform().position().y + body->center.y - body->height / 2, bottom, 0.02f);
    EXPECT_NEAR(camera().localPosition().y, 0.2f, 1e-3f);
}

TEST_F(Player, HeadRoomIsTheFreeSpaceAboveTheCapsuleBottom) {
    // 3 is also the answer when the probe hits nothing, so it means "at least 3" and not a
    // measured distance.
    EXPECT_FLOAT_EQ(player->CheckDistance(), 3);  // nothing above
    press("Crouch");
    world.runFor(1, kStep);
    teleport(8);
    world.step(kStep);
    // The ceiling's underside is at 1.5; the sphere of radius 0.3 meets it 0.3 earlier.
    EXPECT_NEAR(player->CheckDistance(), 1.5f - 0.3f - (player->transform().position().y - 0.9f), 0.02f);
}

// Nothing above answers 3, so a body 3 or more high never stands up again.
TEST_F(Player, StandingNeedsMoreHeadRoomThanTheStandingHeight) {
    press("Crouch");
    world.runFor(1, kStep);
    // The probe answers 3 here and the comparison is strict: 3 is not more than 3, so the press
    // leaves the player crouched.
    player->normalHeight = 3;
    press("Crouch");
    EXPECT_TRUE(player->crouch);
}

struct Dropping {
    const char* name;
    bool inTheAir;
};

class Drop : public Player, public ::testing::WithParamInterface<Dropping> {};

TEST_P(Drop, LetsGoOfTheHeldItemOnTheGroundAndInTheAir) {
    holdCup();
    if (GetParam().inTheAir) teleport(0, 6);
    world.step(kStep);
    press("Drop");
    if (GetParam().inTheAir) {
        EXPECT_FALSE(body->isGrounded());
    }
    EXPECT_FALSE(holdsCup());
    // Dropping must clear the item, its ID and the collected list together, and put the cup back
    // on layer 0.
    EXPECT_EQ(inventory->CurrentItemID, -1);
    EXPECT_TRUE(inventory->collectedItems.empty());
    EXPECT_EQ(cup->layer(), 0);
    press("Drop");  // with nothing held
    EXPECT_FALSE(inventory->CurrentItem);
}

INSTANTIATE_TEST_SUITE_P(Player, Drop, ::testing::Values(Dropping{"OnTheGround", false}, Dropping{"InTheAir", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Player, CanBeCaughtOnlyOnTheGround) {
    EXPECT_TRUE(player->canBeCatchen);
    teleport(0, 6);
    // Two frames allow the flag to trail the grounded state by one.
    world.step(kStep);
    world.step(kStep);
    EXPECT_FALSE(player->canBeCatchen);
}

// Only the first clip outlasts 0.3 s; the volume follows the speed.
TEST_F(Player, FootstepsNeverPlayTheFirstClip) {
    auto* source = find("Player").getComponent<AudioSource>();
    // The clip is picked at random, hence the repeats: with an even pick among three clips, 40
    // steps would miss the first one about once in eleven million runs.
    for (int i = 0; i < 40; ++i) {
        player->FootStepPlay();
        EXPECT_TRUE(source->isPlaying());
        // 0.3 s lies between the short clips' 0.2 s and the first clip's 5 s, so a source still
        // playing gives the first clip away.
        world.runFor(0.3f, kStep);
        ASSERT_FALSE(source->isPlaying()) << "the first clip played at step " << i;
    }
    EXPECT_FLOAT_EQ(source->volume, player->walkSpeed / 6);

    LogCapture log;
    // The single clip left is the one that is never picked, so the call has nothing to choose
    // from: it logs and stays silent.
    player->footSteps.resize(1);
    player->FootStepPlay();
    EXPECT_TRUE(log.contains("needs at least two footSteps"));
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace hh::game::test
