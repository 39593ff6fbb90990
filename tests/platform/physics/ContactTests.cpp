/*
 * Checks which contact events objects receive when volumes, bodies and the player's capsule meet,
 * and how fast colliding sides met. A test loads a scene from text, runs frames or seconds of
 * simulation, and then reads the strings and speeds that ContactLog components gathered. Event
 * lists are compared whole and in order, so a repeated, missing or extra event fails the test. The
 * logs are never cleared, so later expectations in a test include the earlier events. Two
 * parameterised suites reuse the same helpers for the ways an overlap can begin and for different
 * impact speeds.
 */
#include "tests/platform/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

using Events = std::vector<std::string>;

class Contacts : public PhysicsTest {
protected:
    // Refers to the component's own list, so it is only good while that object lives. Nested
    // objects need their path, as in "Carrier/Zone".
    Events& log(const std::string& path) { return get<ContactLog>(path).events; }
    CharacterController& cc() { return get<CharacterController>("Player"); }
    // Makes one move per frame, with speed in units per second: 3 for 80 frames of 1/60 s covers 4
    // units.
    void walk(Vec3 speed, int n) {
        for (int i = 0; i < n; ++i) {
            cc().simpleMove(speed);
            frames(1);
        }
    }
};

// The log sits on the volume itself, so its side of a contact can be checked apart from the
// visitor's. The extra text goes to the object rather than the collider, for instance to start it
// inactive.
std::string zone(const std::string& name, Vec3 at, Vec3 size, const std::string& extra = "") {
    return object(name, at, box(size, true) + R"(, {"type": "ContactLog"})", extra);
}

TEST_F(Contacts, ACapsuleWalkingThroughAVolumeEntersAndExitsOnce) {
    load("[" + kFloor + ", " + zone("Zone", {0, 1, 5}, {2, 2, 2}) + ", " + player({0, 0, 0}) + "]");
    walk({0, 0, 3}, 80);  // the capsule's front reaches the volume at z = 3.5
    EXPECT_EQ(log("Zone"), (Events{"enter Player"}));
    EXPECT_EQ(log("Player"), (Events{"enter Zone"}));
    walk({0, 0, 3}, 100);  // through it, and out at z = 6.5
    EXPECT_EQ(log("Zone"), (Events{"enter Player", "exit Player"}));
    EXPECT_EQ(log("Player"), (Events{"enter Zone", "exit Zone"}));
}

TEST_F(Contacts, OverlappingVolumesReportIndependently) {
    load("[" + kFloor + ", " + zone("A", {0, 1, 5}, {2, 2, 2}) + ", " + zone("B", {0, 1, 6}, {2, 2, 2}) + ", " +
         player({0, 0, 0}) + "]");
    // Covers 9 units. With a radius of 0.5 the capsule enters A at z = 3.5 and B at 4.5, then
    // leaves A at 6.5 and B at 7.5, which gives the interleaved order expected in the player's
    // log.
    walk({0, 0, 3}, 180);
    EXPECT_EQ(log("A"), (Events{"enter Player", "exit Player"}));
    EXPECT_EQ(log("B"), (Events{"enter Player", "exit Player"}));
    EXPECT_EQ(log("Player"), (Events{"enter A", "enter B", "exit A", "exit B"}));
}

TEST_F(Contacts, DisablingTheCapsuleInsideReportsTheExitAtOnce) {
    load("[" + kFloor + ", " + zone("Zone", {0, 1, 0}, {4, 4, 4}) + ", " + player({0, 0, 0}) + "]");
    frames(2);
    ASSERT_EQ(log("Zone"), (Events{"enter Player"}));
    cc().setEnabled(false);
    // No frame has run since the disabling, so the exit has to come from that call itself. The
    // frames after it must not report the exit again.
    EXPECT_EQ(log("Zone"), (Events{"enter Player", "exit Player"}));
    frames(5);
    EXPECT_EQ(log("Zone").size(), 2u);
    cc().setEnabled(true);
    // Unlike the exit, the new enter is only expected once a frame has run.
    frames(1);
    EXPECT_EQ(log("Zone"), (Events{"enter Player", "exit Player", "enter Player"}));
    obj("Zone").setActive(false);  // the volume's own side is inactive: only the capsule hears it
    EXPECT_EQ(log("Player"), (Events{"enter Zone", "exit Zone", "enter Zone", "exit Zone"}));
}

TEST_F(Contacts, AVolumeActivatedAroundABodyReportsTheEnter) {
    load("[" + kFloor + ", " + zone("Zone", {0, 1, 0}, {4, 4, 4}, R"(, "active": false)") + ", " + player({0, 0, 0}) +
         "]");
    frames(3);
    EXPECT_TRUE(log("Player").empty());
    // The capsule is never told to move here, so the overlap must be found from the activation
    // alone.
    obj("Zone").setActive(true);
    frames(1);
    EXPECT_EQ(log("Zone"), (Events{"enter Player"}));
}

TEST_F(Contacts, DestroyingAVolumeWithTheCapsuleInsideReportsTheExit) {
    load("[" + kFloor + ", " + zone("Zone", {0, 1, 0}, {4, 4, 4}) + ", " + player({0, 0, 0}) + "]");
    frames(2);
    world.destroy(obj("Zone"));
    frames(1);
    // The volume's log goes with the volume, so the exit is read from the capsule's side.
    EXPECT_EQ(log("Player"), (Events{"enter Zone", "exit Zone"}));
    frames(3);
    EXPECT_EQ(log("Player").size(), 2u);
}

// The volume fills y = 2.5 to 3.5, between the ball's start and the floor. The ball must come to
// rest at its radius above the floor, so the volume reports it without holding it up.
TEST_F(Contacts, AFallingBodyPassesThroughAVolume) {
    load("[" + kFloor + ", " + zone("Zone", {0, 3, 0}, {4, 1, 4}) + ", " +
         object("Ball", {0, 6, 0}, R"({"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25})") + "]");
    seconds(2);
    EXPECT_EQ(log("Zone"), (Events{"enter Ball", "exit Ball"}));
    EXPECT_NEAR(pos("Ball").y, 0.25f, 0.02f);
}

TEST_F(Contacts, ASceneUnloadDropsItsPairsWithoutExits) {
    load("[" + kFloor + ", " + zone("Zone", {0, 1, 0}, {4, 4, 4}) + ", " + player({0, 0, 0}) + "]");
    Object& p = obj("Player");
    // Keeps the player, and so the reference p, alive through the second load while the volume
    // goes with the old scene. The log must then still end at the enter.
    world.dontDestroyOnLoad(p);
    frames(2);
    ASSERT_EQ(p.getComponent<ContactLog>()->events, (Events{"enter Zone"}));
    load("[" + kFloor + "]");
    frames(2);
    EXPECT_EQ(p.getComponent<ContactLog>()->events, (Events{"enter Zone"}));
    auto hit = Physics::raycast({0, 1, -5}, {0, 0, 1}, 10);  // the surviving capsule is still there
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &p);
}

// A still volume and a kinematic ball beside it, 1.75 apart: however the two come to
// overlap (either side moved by code or by a parent, the volume grown, the ball's shape
// grown or shifted inside its body), the volume reports the ball once.
struct ReachCase {
    const char* name;
    void (*change)(World&);
};

class VolumeReach : public Contacts, public ::testing::WithParamInterface<ReachCase> {};

// The frames before the change show that the pair starts apart, and the last five that a lasting
// overlap is not reported again. The floor touches the volume's underside and must not appear in
// its log either.
TEST_P(VolumeReach, TheVolumeReportsTheBallOnceWhicheverSideChanged) {
    const std::string ball = R"({"type": "Rigidbody", "isKinematic": true})";
    load(list({kFloor,
               object("Carrier", {0, 0, 0}, "", R"(, "children": [)" + zone("Zone", {0, 1, 0}, {2, 2, 2}) + "]"),
               object("Cart", {0, 0, 0}, "",
                      R"(, "children": [)" +
                          object("Ball", {3, 1, 0}, ball + R"(, {"type": "SphereCollider", "radius": 0.25})") + "]")}));
    frames(3);
    ASSERT_TRUE(log("Carrier/Zone").empty());
    GetParam().change(world);
    frames(2);
    EXPECT_EQ(log("Carrier/Zone"), (Events{"enter Ball"}));
    frames(5);
    EXPECT_EQ(log("Carrier/Zone"), (Events{"enter Ball"}));
}

// The volume starts at x = -1 to 1 and the ball's near side at 2.75. A width of 6 brings the
// volume's face to x = 3, past the ball's near side; a radius of 2.5 brings the ball's near side
// to 0.5, inside the volume. The parents start at the origin, so moving one shifts its child by
// the same amount.
INSTANTIATE_TEST_SUITE_P(
    Changes, VolumeReach,
    ::testing::Values(
        ReachCase{"VolumeMoved", [](World& w) { w.find("Zone")->transform().setPosition({3, 1, 0}); }},
        ReachCase{"VolumeCarried", [](World& w) { w.find("Carrier")->transform().setPosition({3, 0, 0}); }},
        ReachCase{"VolumeGrown", [](World& w) { w.find("Zone")->getComponent<BoxCollider>()->size = {6, 2, 2}; }},
        ReachCase{"BallMoved", [](World& w) { w.find("Ball")->transform().setPosition({0.5f, 1, 0}); }},
        ReachCase{"BallCarried", [](World& w) { w.find("Cart")->transform().setPosition({-2.5f, 0, 0}); }},
        ReachCase{"BallGrown", [](World& w) { w.find("Ball")->getComponent<SphereCollider>()->radius = 2.5f; }},
        ReachCase{"BallShapeShifted", [](World& w) { w.find("Ball")->getComponent<SphereCollider>()->center = {-2.5f, 0, 0}; }}),
    [](const auto& c) { return std::string(c.param.name); });

struct HitCase {
    const char* name;
    float speed;
    bool loud;  // relative speed above 2
};

class Collisions : public Contacts, public ::testing::WithParamInterface<HitCase> {};

// The box's front face has 2.65 units to travel, which takes 2.65 s at the slowest speed of 1, so
// four seconds are enough for each case. Without gravity nothing else changes its speed on the
// way.
TEST_P(Collisions, RelativeSpeedIsTheSpeedTheSidesMetAt) {
    // A box sliding without gravity into a wall.
    const std::string sliding =
        std::string(R"({"type": "Rigidbody", "useGravity": false}, )") + box({0.5f, 0.5f, 0.5f}) + R"(, {"type": "ContactLog"})";
    load(list({object("Wall", {0, 1, 3}, box({4, 4, 0.2f}) + R"(, {"type": "ContactLog"})"), object("Box", {0, 1, 0}, sliding)}));
    get<Rigidbody>("Box").setVelocity({0, 0, GetParam().speed});
    seconds(4);
    // Must stop the test on a mismatch, because front() on an empty list of speeds is undefined.
    ASSERT_EQ(log("Box"), (Events{"hit Wall"}));
    EXPECT_EQ(log("Wall"), (Events{"hit Box"}));
    const float speed = get<ContactLog>("Box").speeds.front();
    EXPECT_NEAR(speed, GetParam().speed, 0.05f);
    EXPECT_EQ(speed > 2, GetParam().loud);
    EXPECT_EQ(get<ContactLog>("Wall").speeds.front(), speed);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Collisions,
                         ::testing::Values(HitCase{"ThreeUnitsPerSecond", 3, true}, HitCase{"OneUnitPerSecond", 1, false},
                                           HitCase{"AThrow", 50, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Contacts, AThrownBodyWithoutGravityFliesStraightUntilItTouchesACollider) {
    load("[" + kFloor + ", " + object("Wall", {0, 1, 6}, box({4, 4, 0.2f})) + ", " +
         object("Ball", {0, 1, 0}, R"({"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.25},
                                      {"type": "ContactLog", "gravityOnHit": true})") +
         "]");
    // An impulse of 4 gives this body 4 units per second, hence z = 4 after 60 frames, still short
    // of the wall.
    get<Rigidbody>("Ball").addForce({0, 0, 4}, ForceMode::Impulse);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        EXPECT_NEAR(pos("Ball").y, 1.0f, 1e-4f);
        EXPECT_NEAR(pos("Ball").x, 0.0f, 1e-4f);
    }
    EXPECT_NEAR(pos("Ball").z, 4.0f, 0.01f);
    EXPECT_TRUE(log("Ball").empty());
    seconds(3);  // hits the wall at z = 5.65, then drops to the floor
    // Only the first event is checked, since the drop to the floor can add more.
    EXPECT_EQ(log("Ball").front(), "hit Wall");
    EXPECT_NEAR(pos("Ball").y, 0.25f, 0.02f);
    EXPECT_LT(pos("Ball").z, 5.7f);
}

// At 50 units per second the dart covers 0.83 in 1/60 s. From z = -0.1, seven such steps put its
// tip at 5.88, before the wall's face at 5.975, and the eighth puts its tail at 6.42, beyond the
// wall. Checking overlap only at the ends of steps would therefore miss the hit, so keep the start
// offset and sizes together.
TEST_F(Contacts, AFastThrowDoesNotPassThroughAThinWall) {
    const std::string dart =
        std::string(R"({"type": "Rigidbody", "useGravity": false}, )") + box({0.1f, 0.1f, 0.3f}) + R"(, {"type": "ContactLog"})";
    load(list({object("Wall", {0, 1, 6}, box({4, 4, 0.05f})), object("Dart", {0, 1, -0.1f}, dart)}));
    get<Rigidbody>("Dart").addForce({0, 0, 50}, ForceMode::Impulse);
    seconds(1);
    EXPECT_EQ(log("Dart"), (Events{"hit Wall"}));
    EXPECT_LT(pos("Dart").z, 6.0f);
}

// Three seconds leave the crate lying on the floor for many frames, and the lasting contact must
// not add further hits.
TEST_F(Contacts, ARestingBodyReportsItsLandingOnce) {
    load("[" + kFloor + ", " +
         object("Crate", {0, 1, 0}, R"({"type": "Rigidbody"}, )" + box({1, 1, 1}) + R"(, {"type": "ContactLog"})") + "]");
    seconds(3);
    EXPECT_EQ(log("Crate"), (Events{"hit Floor"}));
    EXPECT_NEAR(pos("Crate").y, 0.5f, 0.02f);
}

// The cart has the body but no collider of its own; the wheel has the collider but no body. One
// landing has to reach both logs, once each.
TEST_F(Contacts, ContactsReachTheBodysObjectAndTheChildColliders) {
    load("[" + kFloor + ", " +
         object("Cart", {0, 2, 0}, R"({"type": "Rigidbody"}, {"type": "ContactLog"})",
                R"(, "children": [)" + object("Wheel", {0, -0.5f, 0}, box({1, 0.2f, 1}) + R"(, {"type": "ContactLog"})") +
                    "]") +
         "]");
    seconds(2);
    EXPECT_EQ(log("Cart"), (Events{"hit Floor"}));
    EXPECT_EQ(log("Cart/Wheel"), (Events{"hit Floor"}));
}

TEST_F(Contacts, TimeScaleZeroFreezesBodies) {
    load("[" + kFloor + ", " + object("Crate", {0, 10, 0}, R"({"type": "Rigidbody"}, )" + box({1, 1, 1})) + "]");
    // Half a second leaves the crate still falling from its height of 10, so there is a velocity
    // to preserve.
    seconds(0.5f);
    const Vec3 at = pos("Crate");
    const Vec3 v = get<Rigidbody>("Crate").velocity();
    world.time().setTimeScale(0);
    seconds(1);
    // Exact equality is intended: at time scale 0 not even a tiny step may be taken, and the kept
    // velocity lets the fall resume afterwards.
    EXPECT_EQ(pos("Crate"), at);
    EXPECT_EQ(get<Rigidbody>("Crate").velocity(), v);
    world.time().setTimeScale(1);
    frames(1);
    EXPECT_LT(pos("Crate").y, at.y);
}

}  // namespace
}  // namespace hh::test
