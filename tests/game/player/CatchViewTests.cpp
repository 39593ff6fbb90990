// The player's own figure: his eyes never draw it; it walks and idles with the body;
// while he is caught a view behind him draws it taking the blow, until the respawn.

#include "game/characters/Footsteps.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "tests/game/player/PlayerRoom.h"

namespace hh::game::test {
namespace {

constexpr int kOwnFigureLayer = 10;

class CatchView : public PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        load();
    }
    Animator& figure() { return *find("Player/Body").getComponent<Animator>(); }
    Camera* view() { return Camera::active(world); }
    Camera* eyes() { return find("Player/Camera/Eyes").getComponent<Camera>(); }
    Camera* catchView() { return find("Player/Camera/Eyes/CatchView").getComponent<Camera>(); }
};

TEST_F(CatchView, OutsideACatchTheEyesLeaveTheFigureOutAndItWalksWithTheBody) {
    ASSERT_EQ(view(), eyes());
    EXPECT_FALSE(view()->draws(kOwnFigureLayer));
    EXPECT_EQ(figure().currentState(), "Idle");

    input().setAxis("Vertical", 1);
    world.runFor(0.6f, kStep);
    EXPECT_NEAR(find("Player/Body").getComponent<Footsteps>()->speed(), player->walkSpeed, 0.05f);
    EXPECT_FLOAT_EQ(figure().getFloat("Speed"), find("Player/Body").getComponent<Footsteps>()->speed());
    EXPECT_EQ(figure().currentState(), "Walk");

    input().setAxis("Vertical", 0);
    world.runFor(0.6f, kStep);
    EXPECT_EQ(figure().currentState(), "Idle");
    EXPECT_EQ(view(), eyes());
}

// Seized (Mother's and Father's catches) and hit in a hiding place show the figure;
// the hit and the lost attempt alone leave the view as it is.
TEST_F(CatchView, SeizingCallsShowTheFigureCaught) {
    struct Case {
        int state;
        bool shown;
    };
    for (Case c : {Case{1, true}, Case{3, true}, Case{2, false}, Case{4, false}}) {
        SCOPED_TRACE(c.state);
        control->Respawn();
        world.step(kStep);
        player->CatchPlayer(c.state, "CameraHit");
        world.runFor(0.3f, kStep);
        EXPECT_EQ(view(), c.shown ? catchView() : eyes());
        EXPECT_EQ(figure().currentState(), c.shown ? "Caught" : "Idle");
        EXPECT_EQ(view()->draws(kOwnFigureLayer), c.shown);
    }
}

// The view turns with the eyes: facing the catcher, it has the figure between itself
// and her.
TEST_F(CatchView, TheFigureStandsBetweenTheViewAndTheCatcher) {
    player->CatchPlayer(1, {});
    camera().setRotation(lookRotation(mother->transform().position() - camera().position()));
    world.step(kStep);
    const Vec3 from = catchView()->transform().position();
    const float toFigure = distance(from, find("Player/Body").transform().position());
    const float toMother = distance(from, mother->transform().position());
    EXPECT_LT(toFigure, toMother);
    const auto chest = view()->worldToViewport(find("Player/Body").transform().position() + Vec3(0, 0.9, 0), 16.0f / 9);
    ASSERT_TRUE(chest);
    EXPECT_NEAR(chest->x, 0.5f, 0.1f);
    EXPECT_GT(chest->y, 0.05f);
    EXPECT_LT(chest->y, 0.5f);  // below the middle of the view, where she is
}

// With the catcher known, the view frames her and the figure even while his eyes still
// face away from her, and it takes its own turn again after the respawn.
TEST_F(CatchView, TheViewKeepsTheCatcherInSightWhileHeTurns) {
    const Quat ownTurn = catchView()->transform().localRotation();
    camera().setRotation(lookRotation(camera().position() - mother->transform().position()));  // his back to her
    player->seizedBy(&mother->object());
    player->CatchPlayer(1, {});
    world.step(kStep);
    const Vec3 from = catchView()->transform().position();
    EXPECT_LT(distance(from, find("Player/Body").transform().position()), distance(from, mother->transform().position()));
    for (const Vec3& p : {find("Player/Body").transform().position() + Vec3(0, 0.9, 0), mother->transform().position()}) {
        const auto seen = view()->worldToViewport(p, 16.0f / 9);
        ASSERT_TRUE(seen);
        EXPECT_GT(seen->x, 0.05f);
        EXPECT_LT(seen->x, 0.95f);
        EXPECT_GT(seen->y, 0.05f);
        EXPECT_LT(seen->y, 0.95f);
    }

    control->Respawn();
    player->CatchPlayer(1, {});
    world.step(kStep);
    EXPECT_NEAR(std::abs(glm::dot(catchView()->transform().localRotation(), ownTurn)), 1.0f, 1e-6f);
}

// With a wall close behind him the view comes in along the line from the eyes and
// stays on his side of it; away from the wall it goes back to its place.
TEST_F(CatchView, AWallBehindThePlayerPullsTheViewIn) {
    ASSERT_NEAR(player->transform().forward().x, 1, 1e-3f);
    const Vec3 eyesAt = find("Player/Camera/Eyes").transform().position();
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [{"name": "Wall", "transform": {"position": [-1, 1.5, 0]},
        "components": [{"type": "BoxCollider", "size": [0.2, 3, 6]}]}]})", "wall.json", LoadMode::Additive, &errors));
    player->CatchPlayer(1, {});
    world.step(kStep);
    const Vec3 at = catchView()->transform().position();
    EXPECT_GT(at.x, -0.9f + 0.15f);  // the wall's near face, with room for the view
    EXPECT_LT(distance(at, eyesAt), 1.0f);
    EXPECT_GT(distance(at, eyesAt), 0.25f);

    Object* wall = world.find("Wall");
    ASSERT_NE(wall, nullptr);
    world.destroy(*wall);
    world.runFor(0.1f, kStep);
    EXPECT_NEAR(distance(catchView()->transform().position(), eyesAt), glm::length(Vec3(0, 0.45f, -1.9f)), 0.01f);
}

// A lost life brings the player back: the eyes again and the figure standing.
TEST_F(CatchView, TheRespawnGivesBackTheEyesAndAnIdleFigure) {
    player->CatchPlayer(3, "CameraHit");
    world.runFor(0.5f, kStep);
    ASSERT_EQ(view(), catchView());
    world.runFor(5, kStep);  // the 4 s kill wait and the fade
    ASSERT_EQ(control->lifeCount, 2);
    world.runFor(3.5f, kStep);  // the count shown, then the respawn
    EXPECT_FALSE(player->locked);
    EXPECT_EQ(view(), eyes());
    EXPECT_EQ(figure().currentState(), "Idle");
    input().setAxis("Vertical", 1);
    world.runFor(0.6f, kStep);
    EXPECT_EQ(figure().currentState(), "Walk");
}

// A caught player uses nothing: no pointer over the catch view, and a press on the
// switch ahead of him is lost; free again, the same press works.
TEST_F(CatchView, WhileCaughtThePointerIsGoneAndNothingIsUsed) {
    Object& pointer = find("Canvas/Crosshair");
    const auto faceTheSwitch = [&] {
        player->transform().setEulerAngles({0, 0, 0});
        camera().setLocalRotation(Quat(1, 0, 0, 0));
        world.step(kStep);
    };
    faceTheSwitch();
    ASSERT_TRUE(pointer.activeSelf());
    player->CatchPlayer(1, {});
    world.step(kStep);
    EXPECT_FALSE(pointer.activeSelf());
    press("Interact");
    world.step(kStep);
    EXPECT_FALSE(find("Lamp").activeSelf());
    EXPECT_FALSE(find("Canvas/InteractButton").activeSelf());

    control->Respawn();
    faceTheSwitch();
    EXPECT_TRUE(pointer.activeSelf());
    press("Interact");
    EXPECT_TRUE(find("Lamp").activeSelf());
}

// The player switched off (as for the opening cutscene) takes the pointer with him.
TEST_F(CatchView, WithThePlayerOffThePointerIsGone) {
    Object& pointer = find("Canvas/Crosshair");
    ASSERT_TRUE(pointer.activeSelf());
    find("Player").setActive(false);
    world.step(kStep);
    EXPECT_FALSE(pointer.activeSelf());
    find("Player").setActive(true);
    world.step(kStep);
    EXPECT_TRUE(pointer.activeSelf());
}

TEST_F(CatchView, WithoutAViewOrAFigureTheCatchStillSeizes) {
    player->catchCamera.reset();
    player->figureAnimator.reset();
    player->CatchPlayer(1, {});
    EXPECT_TRUE(player->locked);
    EXPECT_EQ(view(), eyes());
    control->Respawn();
    EXPECT_FALSE(player->locked);
}

}  // namespace
}  // namespace hh::game::test
