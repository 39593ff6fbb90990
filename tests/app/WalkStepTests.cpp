// The walkTo and lookAt steps play a body that only reads the input axes, on a floor
// with a wall in the way: the body must go round the wall's end, and a target off the
// mesh or a time-out fails the step with its message.

#include "app/ScenarioRunner.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace hh::test {
namespace {

using app::ScenarioRunner;
using ::testing::HasSubstr;

// Walks and looks from the axes alone, as a first-person player does: the body turns by
// "Mouse X", its "Head" child pitches by "Mouse Y" (at a rate the steps do not know).
class Strider : public Component {
public:
    float speed = 2;
    float turnRate = 120;  // degrees per second per unit of a mouse axis
    void update() override {
        const Input& in = Input::of(world());
        const float dt = time().deltaTime();
        transform().rotate(Vec3(0, in.getAxis("Mouse X") * turnRate * dt, 0), Space::Self);
        if (Transform* head = transform().find("Head"))
            head->rotate(Vec3(-in.getAxis("Mouse Y") * turnRate * dt, 0, 0), Space::Self);
        auto* body = getComponent<CharacterController>();
        const Vec3 v = transform().forward() * in.getAxis("Vertical") + transform().right() * in.getAxis("Horizontal");
        if (body) body->simpleMove(v * speed);
    }
};
HH_REGISTER_COMPONENT(Strider) { c.field("speed", &Strider::speed).field("turnRate", &Strider::turnRate); }

// A 10 m floor; a wall across it from x = -5 to x = 2 at z = 0; the player south of the
// wall facing away from it, the goal north of it, a box up in the air far off the mesh.
const char* kScene = R"({"objects": [
  {"name": "Floor", "transform": {"position": [0, -0.1, 0]},
   "components": [{"type": "BoxCollider", "size": [10, 0.2, 10], "navArea": "Walkable"}]},
  {"name": "Wall", "transform": {"position": [-1.5, 1.25, 0]},
   "components": [{"type": "BoxCollider", "size": [7, 2.5, 0.3], "navArea": "Obstacle"}]},
  {"name": "Body", "tag": "Player", "transform": {"position": [-1, 1, -3], "rotation": [0, 180, 0]},
   "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}, {"type": "Strider"}],
   "children": [{"name": "Head", "transform": {"position": [0, 0.7, 0]}, "components": [{"type": "Camera"}]}]},
  {"name": "Goal", "transform": {"position": [-1, 0.5, 3]}},
  {"name": "Lamp", "transform": {"position": [1.5, 2.2, -1.5]}},
  {"name": "Cloud", "transform": {"position": [40, 20, 40]}}
]})";

class Walk : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(kScene, "walk.json", LoadMode::Single, &errors, "Walk"))
            << (errors.empty() ? "" : errors.front());
        body = world.find("Body");
        ASSERT_NE(body, nullptr);
    }
    int run(const std::string& steps) {
        ScenarioRunner runner(world, 1.0f / 60);
        std::string error;
        if (!runner.parse(R"({"steps": [)" + steps + "]}", "walk.json", error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        ::testing::internal::CaptureStdout();
        int status = runner.run();
        printed = ::testing::internal::GetCapturedStdout();
        return status;
    }
    float flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    World world{WorldConfig{HH_TEST_DATA}};
    Object* body = nullptr;
    std::string printed;
};

TEST_F(Walk, GoesRoundTheWallEndAndStopsWithin) {
    EXPECT_EQ(run(R"({"do": "walkTo", "object": "Goal", "within": 0.4, "timeout": 15})"), 0) << printed;
    EXPECT_LE(flat(body->transform().position(), Vec3(-1, 0, 3)), 0.4f);
    // The body cannot pass through the wall: being north of it means it went round.
    EXPECT_GT(body->transform().position().z, 0.5f);
    // The axes are let go, so the body stays where the step left it.
    Input& in = Input::of(world);
    world.step(1.0f / 60);
    EXPECT_EQ(in.getAxis("Vertical"), 0);
    EXPECT_EQ(in.getAxis("Horizontal"), 0);
    EXPECT_EQ(in.getAxis("Mouse X"), 0);
}

struct FailedWalk {
    const char* what;
    const char* step;
    const char* message;
};

class WalkFails : public Walk, public ::testing::WithParamInterface<FailedWalk> {};

TEST_P(WalkFails, NamesTheStepAndWhy) {
    EXPECT_EQ(run(GetParam().step), 1);
    EXPECT_THAT(printed, HasSubstr("FAIL walk.json: /steps/0 "));
    EXPECT_THAT(printed, HasSubstr(GetParam().message));
    world.step(1.0f / 60);  // a failed step lets go of the axes too
    EXPECT_EQ(Input::of(world).getAxis("Vertical"), 0);
    EXPECT_EQ(Input::of(world).getAxis("Mouse X"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WalkFails,
    ::testing::Values(
        FailedWalk{"OffTheMesh", R"({"do": "walkTo", "object": "Cloud", "timeout": 5})",
                   "action 'walkTo': 'Cloud' is not within 2 m of the navigation mesh"},
        FailedWalk{"TimeOut", R"({"do": "walkTo", "object": "Goal", "timeout": 0.5})",
                   "action 'walkTo': not done after 0.5 s: "},
        FailedWalk{"NoObject", R"({"do": "walkTo", "object": "Nowhere"})", "action 'walkTo': no object 'Nowhere'"},
        FailedWalk{"NoPlayer", R"({"do": "walkTo", "object": "Goal", "player": "Ghost"})",
                   "action 'walkTo': no player 'Ghost'"},
        FailedWalk{"LookFromItsCentre", R"({"do": "lookAt", "object": "Body/Head"})",
                   "action 'lookAt': the view is at the centre of 'Body/Head': no direction to look in"},
        FailedWalk{"LookTimeOut", R"({"do": "lookAt", "object": "Lamp", "timeout": 0})",
                   "action 'lookAt': not done after 0 s: the view is "}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(Walk, LookAtAimsTheViewAtTheObjectsCentre) {
    EXPECT_EQ(run(R"({"do": "lookAt", "object": "Lamp", "timeout": 3})"), 0) << printed;
    Transform& head = *body->transform().find("Head");
    const Vec3 to = glm::normalize(Vec3(1.5f, 2.2f, -1.5f) - head.position());
    EXPECT_GT(glm::dot(to, head.forward()), std::cos(1.0f * 3.14159265f / 180));
}

}  // namespace
}  // namespace hh::test
