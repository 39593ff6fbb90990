/*
 * Runs rigid bodies in small scenes written as JSON text and checks where they end up. A test
 * builds its scene with the fixture's helpers, loads it, lets the simulation run for some frames
 * or seconds, and then reads poses from the transforms and velocities from the bodies. Changes
 * made between the steps, to a transform, a body's fields or its parent, must show in the steps
 * that follow. Freezes and Forces put tables of cases through the same fixture, and the last tests
 * turn to reading the fields, refusing bad ones and coping with unusable shapes.
 */
#include "platform/core/SceneLoader.h"
#include "tests/platform/physics/PhysicsFixture.h"

#include <gmock/gmock.h>

namespace hh::test {
namespace {

using ::testing::HasSubstr;

class Bodies : public PhysicsTest {
protected:
    Rigidbody& rb(const std::string& path = "Crate") { return get<Rigidbody>(path); }
    // A body with a unit box, so at rest on the floor its centre is at y 0.5. Extra fields go
    // straight in after the type and must begin with a comma.
    std::string crate(Vec3 at, const std::string& fields = "") {
        return object("Crate", at, R"({"type": "Rigidbody")" + fields + "}, " + box({1, 1, 1}));
    }
};

TEST_F(Bodies, ADynamicBodyFallsUnderGravityAndWritesItsPoseBack) {
    load("[" + kFloor + ", " + crate({0, 20, 0}) + "]");
    seconds(1);
    // Half of 9.81 over one second puts it near 15.1; the tolerance allows for a fall computed in
    // steps.
    EXPECT_NEAR(pos("Crate").y, 20 - 0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(rb().velocity().y, -9.81f, 0.05f);
    // The drop of 19.5 takes about 2 s, so after 4 s in all it has landed and come to rest.
    seconds(3);
    EXPECT_NEAR(pos("Crate").y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rb().velocity()), 0.0f, 0.05f);
}

TEST_F(Bodies, MovingTheObjectFromCodeTeleportsTheBodyAndKeepsItsVelocity) {
    load(list({crate({0, 5, 0}, R"(, "useGravity": false)")}));
    rb().setVelocity({1, 0, 0});
    // One frame before the move, so the simulation already holds the body at its old place.
    frames(1);
    obj("Crate").transform().setPosition({10, 5, 0});
    frames(60);
    // From x 10 at 1 unit per second for 60 frames. Had the jump counted as motion, the velocity
    // would have changed too.
    EXPECT_NEAR(pos("Crate").x, 11.0f, 0.02f);
    EXPECT_EQ(rb().velocity(), Vec3(1, 0, 0));
}

TEST_F(Bodies, AKinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    load("[" + kFloor + ", " + crate({0, 0.5f, 0}) + ", " +
         object("Pusher", {-3, 0.5f, 0}, R"({"type": "Rigidbody", "isKinematic": true}, )" + box({1, 1, 1})) + "]");
    seconds(0.5f);
    for (int i = 0; i < 60; ++i) {
        // Moved a little every frame rather than in one jump: 60 * 0.05 = 3 takes it from x -3 to
        // 0.
        obj("Pusher").transform().translate({0.05f, 0, 0}, Space::World);  // 3 units per second
        frames(1);
    }
    EXPECT_NEAR(pos("Pusher").x, 0.0f, 1e-4f);  // the simulation never moves it
    // The two half widths add up to 1, so with the pusher at 0 the crate's centre must be near 1
    // or beyond.
    EXPECT_GT(pos("Crate").x, 0.9f);            // pushed ahead of it
    EXPECT_FALSE(rb("Pusher").isSleeping());
}

// A static collider that moves wakes the bodies asleep where it was or now is, and only
// those: two crates asleep on the floor, a wall moved up against one of them.
TEST_F(Bodies, AStaticColliderThatMovesWakesTheBodiesItReaches) {
    load(list({kFloor, crate({0, 0.5f, 0}), object("Far", {20, 0.5f, 0}, R"({"type": "Rigidbody"}, )" + box({1, 1, 1})),
               object("Wall", {4, 0.5f, 0}, box({1, 1, 1}))}));
    seconds(4);
    // Fatal, since a body that never slept would pass the wake check below without being woken.
    ASSERT_TRUE(rb().isSleeping());
    ASSERT_TRUE(rb("Far").isSleeping());
    // The wall's near face comes to x 0.5, exactly where the crate's side is.
    obj("Wall").transform().setPosition({1.0f, 0.5f, 0});
    frames(1);
    EXPECT_FALSE(rb().isSleeping());
    EXPECT_TRUE(rb("Far").isSleeping());
    seconds(4);
    ASSERT_TRUE(rb().isSleeping());
    obj("Wall").transform().setPosition({6, 0.5f, 0});  // moved away from it: where it was counts
    frames(1);
    EXPECT_FALSE(rb().isSleeping());
    EXPECT_TRUE(rb("Far").isSleeping());
}

TEST_F(Bodies, SwitchingKinematicStopsAndReleasesTheBody) {
    // The held item: kinematic while carried, dynamic again when dropped.
    load("[" + kFloor + ", " + crate({0, 10, 0}) + "]");
    seconds(0.5f);
    // Set in mid-fall, so the body must also lose the speed it had gained.
    rb().isKinematic = true;
    const float held = pos("Crate").y;
    seconds(1);
    // Compared exactly: a kinematic body that nobody moves may not drift at all.
    EXPECT_EQ(pos("Crate").y, held);
    // Five units in one frame amount to 300 units per second; none of that may be left when the
    // body is released.
    obj("Crate").transform().setPosition({5, held, 0});  // carried along by code
    frames(1);
    rb().isKinematic = false;
    seconds(3);
    EXPECT_NEAR(pos("Crate").y, 0.5f, 0.02f);
    EXPECT_NEAR(pos("Crate").x, 5.0f, 0.02f);  // let go at rest: it falls straight down
}

// One row of the freeze table: the fields added to the crate, the motion it is given, and what may
// come of it.
struct FreezeCase {
    const char* name;
    // Appended to the useGravity field, so it is empty or begins with a comma.
    const char* fields;
    Vec3 velocity;
    Vec3 spin;
    Vec3 movesAlong;  // 1 where the position may change
    bool turns;
};

class Freezes : public Bodies, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freezes, FrozenAxesStayPut) {
    const FreezeCase& c = GetParam();
    load(list({crate({0, 5, 0}, std::string(R"(, "useGravity": false)") + c.fields)}));
    // Set after loading, so a frozen axis has to hold against a velocity that is really asked for.
    rb().setVelocity(c.velocity);
    rb().setAngularVelocity(c.spin);
    seconds(1);
    const Vec3 moved = pos("Crate") - Vec3(0, 5, 0);
    for (int i = 0; i < 3; ++i) {
        // The run lasts one second, so on an open axis the distance equals the velocity. A frozen
        // axis gets a far tighter tolerance, as it should not creep at all.
        if (c.movesAlong[i] > 0)
            EXPECT_NEAR(moved[i], c.velocity[i], 0.02f) << "axis " << i;
        else
            EXPECT_NEAR(moved[i], 0.0f, 1e-5f) << "axis " << i;
    }
    // The threshold of 1 keeps rounding in the rotation from counting as a turn.
    EXPECT_EQ(angleBetween(obj("Crate").transform().rotation(), kIdentity) > 1.0f, c.turns);
}

// In RotationY the zeros for movement reflect the zero velocity, not a freeze; only the spin is
// held there. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Axes, Freezes,
    ::testing::Values(
        FreezeCase{"Free", "", {1, 1, 1}, {0, 1, 0}, {1, 1, 1}, true},
        FreezeCase{"PositionY", R"(, "freezePositionY": true)", {1, 1, 1}, {0, 0, 0}, {1, 0, 1}, false},
        FreezeCase{"PositionXZ", R"(, "freezePositionX": true, "freezePositionZ": true)", {1, 1, 1}, {0, 0, 0}, {0, 1, 0}, false},
        FreezeCase{"RotationY", R"(, "freezeRotationY": true)", {0, 0, 0}, {0, 2, 0}, {0, 0, 0}, false},
        FreezeCase{"EverythingCarried",
                   R"(, "freezePositionX": true, "freezePositionY": true, "freezePositionZ": true,
                      "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true)",
                   {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 force;
    // Force 120 / 2 / 60 = 1, Acceleration 60 / 60 = 1, Impulse 2 / 2 = 1, and VelocityChange 2 as
    // it stands, with neither mass nor time involved.
    float speedAfterOneStep;  // mass 2, one step of 1/60 s
};

class Forces : public Bodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, ModesChangeTheVelocityAsTheirUnitsSay) {
    load(list({crate({0, 5, 0}, R"(, "useGravity": false, "mass": 2)")}));
    frames(1);
    rb().addForce(GetParam().force, GetParam().mode);
    frames(1);
    EXPECT_NEAR(rb().velocity().x, GetParam().speedAfterOneStep, 1e-3f);
    // A force that stayed on would add another 1 in each of these five frames.
    frames(5);
    EXPECT_NEAR(rb().velocity().x, GetParam().speedAfterOneStep, 1e-3f);  // forces last one step
}

INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, {120, 0, 0}, 1.0f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, {60, 0, 0}, 1.0f},
                                           ForceCase{"Impulse", ForceMode::Impulse, {2, 0, 0}, 1.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, {2, 0, 0}, 2.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Bodies, AThrowFromTheCarryReleasesTheFreezesBeforeTheImpulse) {
    // Carried frozen under an anchor, then unparented, released and thrown in one frame.
    load(R"([{"name": "Anchor", "transform": {"position": [0, 5, 0]}, "children": [)" +
         crate({0, 0, 1}, R"(, "useGravity": false, "freezePositionX": true, "freezePositionY": true,
                              "freezePositionZ": true, "freezeRotationX": true, "freezeRotationY": true,
                              "freezeRotationZ": true)") +
         "]}]");
    // Held by reference because the path "Anchor/Crate" no longer leads to the item once it has
    // left its parent.
    Object& item = obj("Anchor/Crate");
    Rigidbody& body = *item.getComponent<Rigidbody>();
    frames(10);
    obj("Anchor").transform().setPosition({0, 5, 10});  // the player walked on: the item came along
    frames(1);
    // The anchor's z of 10 plus the local offset of 1. The frozen axes do not stop the parent from
    // carrying the item.
    EXPECT_NEAR(item.transform().position().z, 11.0f, 1e-4f);
    item.transform().setParent(nullptr);
    // Comes before the impulse, which has to act on axes that are free again.
    body.freezeAll(false);
    body.addForce({0, 0, 5}, ForceMode::Impulse);
    // Read without a step in between: the impulse must show in the velocity at once.
    EXPECT_EQ(body.velocity(), Vec3(0, 0, 5));
    seconds(1);
    // From z 11 at 5 units per second for one second; without gravity the height stays at 5.
    EXPECT_NEAR(item.transform().position().z, 16.0f, 0.02f);
    EXPECT_NEAR(item.transform().position().y, 5.0f, 1e-4f);
}

TEST_F(Bodies, ABodyOfChildCollidersLandsOnTheLowestOne) {
    // A lamp: a wide base plate under a thin post.
    load("[" + kFloor + R"(, {"name": "Lamp", "transform": {"position": [0, 3, 0]}, "components": [{"type": "Rigidbody"}],
           "children": [{"name": "Base", "transform": {"position": [0, -0.5, 0]},
                         "components": [{"type": "BoxCollider", "size": [2, 0.1, 2]}]},
                        {"name": "Post", "transform": {"position": [0, 0, 0]},
                         "components": [{"type": "BoxCollider", "size": [0.2, 1, 0.2]}]}]}])");
    seconds(3);
    // The base plate reaches 0.5 + 0.05 below the lamp's origin and the post only 0.5, so the
    // plate lands first and the origin rests at 0.55.
    EXPECT_NEAR(pos("Lamp").y, 0.55f, 0.02f);
    EXPECT_NEAR(pos("Lamp/Base").y, 0.05f, 0.02f);  // the child followed its body
    // A child without its own body that leaves the hierarchy becomes static where it is.
    obj("Lamp/Post").transform().setParent(nullptr);
    // The ray comes down on the post's top, at about 1.05, and must no longer report the lamp's
    // body.
    EXPECT_EQ(Physics::raycast({0, 3, 0}, {0, -1, 0}, 5)->rigidbody, nullptr);
    EXPECT_TRUE(obj("Post").getComponent<Collider>()->isStatic());
    seconds(1);
    EXPECT_NEAR(pos("Post").y, 0.55f, 0.02f);
}

TEST_F(Bodies, ScaledBoxRestsOnItsScaledSize) {
    load("[" + kFloor + R"(, {"name": "Crate", "transform": {"position": [0, 5, 0], "scale": [2, 2, 2]},
           "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}])");
    seconds(3);
    // The collider gives no size, so the default box scaled by 2 applies; a centre at 1.0 means it
    // stands 2 units high.
    EXPECT_NEAR(pos("Crate").y, 1.0f, 0.02f);
}

TEST_F(Bodies, DisablingTheBodyLeavesItsCollidersStatic) {
    load("[" + kFloor + ", " + crate({0, 5, 0}) + "]");
    seconds(0.5f);
    rb().setEnabled(false);
    // Taken in mid-air while falling, so an unchanged height a second later shows that the motion
    // has ended.
    const float y = pos("Crate").y;
    seconds(1);
    EXPECT_EQ(pos("Crate").y, y);
    // The collider must still stop rays although its body is off, and the hit then names no rigid
    // body.
    auto hit = Physics::raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Crate");
    EXPECT_EQ(hit->rigidbody, nullptr);
}

// Writes the fields out in the scene text and compares them exactly, so each decimal must become
// the same float as the literal here.
TEST_F(Bodies, EveryFieldIsReadFromTheScene) {
    load(R"([{"name": "Crate", "components": [
        {"type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 0.2, "useGravity": false, "isKinematic": true,
         "freezePositionX": true, "freezePositionY": true, "freezePositionZ": true,
         "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
        {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0], "isTrigger": true, "navArea": "Walkable"}]},
      {"name": "Player", "components": [
        {"type": "CharacterController", "height": 1.8, "radius": 0.3, "center": [0, -0.1, 0], "stepOffset": 0.25,
         "slopeLimit": 50, "skinWidth": 0.05, "enabled": false}]}])");
    Rigidbody& r = rb();
    EXPECT_EQ(r.mass, 3);
    EXPECT_EQ(r.drag, 0.5f);
    EXPECT_EQ(r.angularDrag, 0.2f);
    EXPECT_FALSE(r.useGravity);
    EXPECT_TRUE(r.isKinematic);
    EXPECT_TRUE(r.freezePositionX && r.freezePositionY && r.freezePositionZ);
    EXPECT_TRUE(r.freezeRotationX && r.freezeRotationY && r.freezeRotationZ);
    auto& b = get<BoxCollider>("Crate");
    EXPECT_EQ(b.size, Vec3(1, 2, 3));
    EXPECT_TRUE(b.isTrigger);
    EXPECT_EQ(b.navArea, NavArea::Walkable);
    auto& c = get<CharacterController>("Player");
    EXPECT_EQ(c.height, 1.8f);
    EXPECT_EQ(c.radius, 0.3f);
    EXPECT_EQ(c.center, Vec3(0, -0.1f, 0));
    EXPECT_EQ(c.stepOffset, 0.25f);
    EXPECT_EQ(c.slopeLimit, 50.0f);
    EXPECT_EQ(c.skinWidth, 0.05f);
    EXPECT_FALSE(c.enabled());
}

TEST_F(Bodies, TheLoaderChecksPhysicsFields) {
    // Each row breaks one thing. The expected text is the place in the document followed by the
    // reason, so a right message with the wrong path fails too.
    struct Broken {
        const char* json;
        const char* error;
    };
    for (const Broken& c : {
             // The third s is intended: a misspelled field must be refused, not passed over.
             Broken{R"({"type": "Rigidbody", "masss": 1})", "/objects/0/components/0/masss: unknown field"},
             Broken{R"({"type": "Rigidbody", "isKinematic": 1})", "/objects/0/components/0/isKinematic: expected a bool"},
             Broken{R"({"type": "CharacterController", "height": "tall"})", "/objects/0/components/0/height: expected a number"},
             Broken{R"({"type": "CharacterController", "isTrigger": true})", "/objects/0/components/0/isTrigger: unknown field"},
         }) {
        std::vector<std::string> errors;
        EXPECT_FALSE(world.scenes().loadFromText(std::string(R"({"objects": [{"name": "A", "components": [)") + c.json + "]}]}",
                                                 "broken.json", LoadMode::Single, &errors));
        // Fatal, because front() on an empty list is undefined.
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_THAT(errors.front(), HasSubstr(c.error));
    }
}

TEST_F(Bodies, BadShapeValuesAreLoggedAndAnsweredWithSmallShapes) {
    // In place before the load, so messages given while the shapes are built are caught as well.
    LogCapture log;
    load("[" + kFloor + R"(, {"name": "Flat", "transform": {"position": [0, 1, 0]},
           "components": [{"type": "BoxCollider", "size": [2, -1, 2]}]},
          {"name": "Dot", "transform": {"position": [5, 1, 0]}, "components": [{"type": "SphereCollider", "radius": 0}]},
          {"name": "Nothing", "components": [{"type": "MeshCollider"}]},
          {"name": "Light", "transform": {"position": [9, 3, 0]},
           "components": [{"type": "Rigidbody", "mass": 0}, {"type": "BoxCollider"}]}])");
    seconds(2);
    EXPECT_TRUE(log.contains("Flat: size"));
    EXPECT_TRUE(log.contains("Dot: radius"));
    EXPECT_TRUE(log.contains("Nothing: mesh collider has no triangles"));
    EXPECT_TRUE(log.contains("Light: rigid body mass 0"));
    // The floor at y 0 is within reach of this ray too, so the name shows that the flat box above
    // it answered first.
    EXPECT_EQ(Physics::raycast({0, 3, 0}, {0, -1, 0}, 5)->object->name(), "Flat");  // a flat box still stops rays
    // Mass 0 is logged, yet the body still falls from 3 and lands like any other unit box.
    EXPECT_NEAR(pos("Light").y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace hh::test
