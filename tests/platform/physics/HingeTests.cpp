// Hinge joints: the pivot holds against gravity and pushes, the limits stop the turn,
// a kinematic body waits on its hinge and is caught again at the rest frame when let
// go, and removing either side mid-swing leaves a body that simply falls.

#include "platform/physics/HingeJoint.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

class Hinges : public PhysicsTest {
protected:
    // A leaf 1 wide, 2 high, turning about a vertical hinge at its west edge (x = 0).
    std::string door(const std::string& body, const std::string& joint) {
        return R"({"name": "Door", "components": [{"type": "Rigidbody")" + body + R"(},
                  {"type": "HingeJoint", "axis": [0, 1, 0])" + joint + R"(}],
                  "children": [)" + object("Leaf", {0.5f, 1, 0}, box({1, 2, 0.05f})) + "]}";
    }
    // A bob hanging 1 below a hinge at (0, 3, 0) that turns about z.
    std::string pendulum(const std::string& joint = "") {
        return object("Bob", {0, 2, 0},
                      R"({"type": "Rigidbody"}, )" + box({0.2f, 0.2f, 0.2f}) +
                          R"(, {"type": "HingeJoint", "anchor": [0, 1, 0], "axis": [0, 0, 1])" + joint + "}");
    }
    HingeJoint& hinge(const std::string& path = "Door") { return get<HingeJoint>(path); }
    Rigidbody& body(const std::string& path = "Door") { return get<Rigidbody>(path); }
};

TEST_F(Hinges, APushedLeafTurnsAboutItsHingeWhichStaysPut) {
    load("[" + door("", "") + "]");
    frames(1);
    EXPECT_TRUE(hinge().holding());
    body().setAngularVelocity({0, 1.5f, 0});
    body().setVelocity({0, 0, -0.75f});  // the leaf's centre moves with the turn
    seconds(1);
    EXPECT_NEAR(hinge().angle(), 1.5f * 57.3f, 6.0f);  // no limits: it keeps turning
    EXPECT_NEAR(glm::length(pos("Door")), 0.0f, 0.02f);  // gravity and the turn leave the hinge where it was
    const Vec3 leaf = pos("Door/Leaf");
    EXPECT_NEAR(leaf.y, 1.0f, 0.02f);
    EXPECT_NEAR(std::hypot(leaf.x, leaf.z), 0.5f, 0.02f);
}

struct LimitCase {
    const char* name;
    float spin;  // radians per second about +y, given once
    float expect;
};

class HingeLimits : public Hinges, public ::testing::WithParamInterface<LimitCase> {};

// Positive angles turn about the axis by the right hand (+x toward -z about +y).
TEST_P(HingeLimits, TheTurnStopsAtTheLimitOnItsSide) {
    load("[" + door("", R"(, "useLimits": true, "minAngle": -30, "maxAngle": 60)") + "]");
    frames(1);
    body().setAngularVelocity({0, GetParam().spin, 0});
    float furthest = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        if (std::abs(hinge().angle()) > std::abs(furthest)) furthest = hinge().angle();
    }
    EXPECT_NEAR(furthest, GetParam().expect, 4.0f);
    EXPECT_NEAR(glm::length(pos("Door")), 0.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Hinge, HingeLimits,
                         ::testing::Values(LimitCase{"Forward", 4, 60}, LimitCase{"Back", -4, -30},
                                           LimitCase{"WithinLimits", 0.25f, 28}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Hinges, APendulumSwingsOnItsPivotInsteadOfFalling) {
    load("[" + pendulum() + "]");
    body("Bob").setVelocity({2, 0, 0});
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ASSERT_NEAR(glm::length(pos("Bob") - Vec3(0, 3, 0)), 1.0f, 0.02f) << "frame " << i;
    }
    EXPECT_NE(hinge("Bob").angle(), 0.0f);
}

TEST_F(Hinges, AKinematicBodyWaitsAndIsCaughtAtTheRestFrameWhenLetGo) {
    // The door of a house: its clips turn it while kinematic, then it is let go half open.
    load("[" + door(R"(, "isKinematic": true)", R"(, "useLimits": true, "minAngle": -95, "maxAngle": 95)") + "]");
    frames(1);
    EXPECT_FALSE(hinge().holding());
    obj("Door").transform().setRotation(Quat(glm::radians(Vec3(0, 40, 0))));
    frames(1);
    EXPECT_NEAR(hinge().angle(), 40.0f, 1e-3f);  // counted from the rest pose, held or not
    body().isKinematic = false;
    frames(1);
    EXPECT_TRUE(hinge().holding());
    EXPECT_NEAR(hinge().angle(), 40.0f, 0.5f);  // let go at rest, where it stood
    body().setAngularVelocity({0, 3, 0});
    seconds(1);
    EXPECT_NEAR(hinge().angle(), 95.0f, 4.0f);
    EXPECT_NEAR(glm::length(pos("Door")), 0.0f, 0.02f);
    body().isKinematic = true;
    frames(1);
    EXPECT_FALSE(hinge().holding());
}

TEST_F(Hinges, AHingeOnAMovingBodyCarriesItsPivotAlong) {
    load("[" + object("Beam", {0, 3, 0}, R"({"type": "Rigidbody", "isKinematic": true}, )" + box({0.2f, 0.2f, 0.2f})) +
         ", " + pendulum(R"(, "connectedBody": "Beam")") + "]");
    for (int i = 0; i < 60; ++i) {
        obj("Beam").transform().translate({0.02f, 0, 0}, Space::World);
        frames(1);
    }
    EXPECT_NEAR(glm::length(pos("Bob") - pos("Beam")), 1.0f, 0.03f);
    EXPECT_GT(pos("Bob").x, 0.3f);
}

struct LetGoCase {
    const char* name;
    void (*cut)(Object& bob, Object& beam);
};

class HingeCut : public Hinges, public ::testing::WithParamInterface<LetGoCase> {};

// Whichever side goes, the constraint goes first and the bob falls free.
TEST_P(HingeCut, ABobWhoseHingeOrAnchorGoesFallsFree) {
    load("[" + object("Beam", {0, 3, 0}, R"({"type": "Rigidbody", "isKinematic": true}, )" + box({0.2f, 0.2f, 0.2f})) +
         ", " + pendulum(R"(, "connectedBody": "Beam")") + "]");
    frames(10);
    GetParam().cut(obj("Bob"), obj("Beam"));
    seconds(1);
    EXPECT_LT(pos("Bob").y, 2 - 4.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Hinge, HingeCut,
    ::testing::Values(LetGoCase{"JointDisabled", [](Object& bob, Object&) { bob.getComponent<HingeJoint>()->setEnabled(false); }},
                      LetGoCase{"JointDestroyed", [](Object& bob, Object&) { bob.world().destroy(*bob.getComponent<HingeJoint>()); }},
                      LetGoCase{"AnchorBodyDestroyed", [](Object&, Object& beam) { beam.world().destroy(beam); }},
                      LetGoCase{"AnchorBodyDisabled",
                                [](Object&, Object& beam) { beam.getComponent<Rigidbody>()->setEnabled(false); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Hinges, DestroyingAHeldBodyAndUnloadingTheSceneAreSafe) {
    load("[" + door("", "") + ", " + pendulum() + "]");
    frames(2);
    world.destroy(obj("Door"));
    frames(2);
    EXPECT_NEAR(glm::length(pos("Bob") - Vec3(0, 3, 0)), 1.0f, 0.02f);
    load("[" + kFloor + "]");  // the pendulum's scene unloads while it holds
    frames(2);
}

TEST_F(Hinges, BadValuesAreLoggedAndGivenSafeOnes) {
    LogCapture log;
    load("[" + object("Loose", {0, 5, 0}, R"({"type": "HingeJoint"})") + ", " +
         object("Spinner", {5, 5, 0}, R"({"type": "Rigidbody"}, {"type": "HingeJoint", "axis": [0, 0, 0]})") + ", " +
         pendulum(R"(, "useLimits": true, "minAngle": 20, "maxAngle": -20)") + "]");
    body("Bob").setVelocity({3, 0, 0});
    float furthest = 0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        furthest = std::max(furthest, std::abs(hinge("Bob").angle()));
    }
    EXPECT_NEAR(glm::length(pos("Bob") - Vec3(0, 3, 0)), 1.0f, 0.02f);
    EXPECT_LT(furthest, 24.0f);  // the swapped limits hold it
    EXPECT_NEAR(glm::length(pos("Spinner") - Vec3(5, 5, 0)), 0.0f, 0.02f);  // on a vertical axis through itself
    EXPECT_TRUE(log.contains("Loose: hinge joint without a rigid body"));
    EXPECT_TRUE(log.contains("Spinner: hinge axis (0, 0, 0) is not a direction"));
    EXPECT_TRUE(log.contains("Bob: hinge limits 20 to -20 are reversed"));
}

}  // namespace
}  // namespace hh::test
