/*
 * Checks easing curves and tweens by running a real world in fixed 1/60 s frames. The curve test
 * calls `evaluateEase` directly; the others start tweens on a fresh object, advance the world and
 * compare the target's values with the curve at that moment. Completion callbacks bump local
 * counters captured by reference, so a test can tell a finished tween from a killed one. Check
 * times are mostly set a few frames before or after an expected end, so changing a duration or
 * delay means recomputing the `run` lengths that follow it.
 */
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace hh::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// A component that owns value tweens.
class Holder : public Component {
public:
    float value = 0;
};

// Members are initialised in declaration order: `coin` is made by `world`, and `t` is taken from
// `coin`. Moving `world` below them would use it before it is constructed.
class Tweens : public ::testing::Test {
protected:
    void run(float seconds) { world.runFor(seconds, kStep); }
    // f after every frame of `seconds`.
    std::vector<float> sample(float seconds, const std::function<float()>& f) {
        std::vector<float> out;
        // Adding 0.5 before the cast rounds to the nearest frame count. A quotient such as 0.4 /
        // kStep could land just under 24 and would otherwise be cut to 23.
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) {
            world.step(kStep);
            out.push_back(f());
        }
        return out;
    }
    float x() const { return coin.transform().localPosition().x; }

    World world{WorldConfig{HH_TEST_DATA}};
    Object& coin = world.createObject("Coin");
    Transform& t = coin.transform();
};

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, CurvesRunFromStartToEndThroughTheirShape) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InBack, Ease::OutBack, Ease::Flash}) {
        EXPECT_NEAR(evaluateEase(e, 0), 0, 1e-6) << static_cast<int>(e);
        EXPECT_NEAR(evaluateEase(e, 1), 1, 1e-6) << static_cast<int>(e);
    }
    // The Back pair mirror each other: 1 - 1.0877 = -0.0877, so one overshoots the end and the
    // other dips below the start. Flash goes up to 1 at a third, back to 0 at two thirds, and ends
    // at 1 as checked above.
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f, 0.5f},     {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::OutBack, 0.5f, 1.0877f}, {Ease::InBack, 0.5f, -0.0877f},
        {Ease::Flash, 1 / 3.0f, 1},    {Ease::Flash, 0.5f, 0.5f},        {Ease::Flash, 2 / 3.0f, 0},
        {Ease::OutQuad, 1.5f, 1},      {Ease::OutQuad, -1, 0},  // outside 0..1: clamped
    };
    for (auto& c : cases) EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-3) << static_cast<int>(c.ease) << " at " << c.t;
}

TEST_F(Tweens, OutBackOvershootsItsEndBeforeSettlingOnIt) {
    t.setLocalScale(vec::zero);
    tween::scale(t, 1.0f, 0.3f).ease(Ease::OutBack);
    auto xs = sample(0.4f, [&] { return t.localScale().x; });
    auto peak = std::max_element(xs.begin(), xs.end());
    EXPECT_GT(*peak, 1.05f);
    // 0.4 s gives 24 samples, so the peak index must be at most 16. That is the 17th frame, about
    // 0.283 s, just short of the 0.3 s end.
    EXPECT_LT(peak - xs.begin(), static_cast<long>(xs.size()) - 7);  // the peak comes before the end
    EXPECT_FLOAT_EQ(xs.back(), 1.0f);
}

TEST_F(Tweens, InBackGoesBelowItsStartBeforeMovingOff) {
    tween::moveLocalAxis(t, Axis::X, 10, 0.5f).ease(Ease::InBack);
    auto xs = sample(0.6f, [&] { return x(); });
    // The fourth frame is about 0.067 s into the 0.5 s move, early enough for the curve still to
    // be in its dip.
    EXPECT_LT(xs[3], 0);
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), -0.5f);
    EXPECT_FLOAT_EQ(xs.back(), 10);
}

TEST_F(Tweens, DefaultEasingIsOutQuad) {
    tween::moveLocalAxis(t, Axis::X, 1, 1.0f);
    run(0.5f);
    // At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75, while Linear would give 0.5 and InQuad
    // 0.25.
    EXPECT_NEAR(x(), 0.75f, 0.01f);
}

TEST_F(Tweens, DelayedTweenWaitsAndStartsFromWhereItsTargetIsThen) {
    tween::moveLocal(t, {10, 0, 0}, 0.5f).delay(0.5f).ease(Ease::Linear);
    t.setLocalPosition({2, 0, 0});  // set after the tween was made: it still starts from here
    run(0.45f);
    EXPECT_EQ(x(), 2);
    run(0.3f);  // 0.25 s into the tween
    // From 2 to 10, halfway is 6; a start captured at creation would give 5 and fail. One frame
    // moves about 0.27, so the tolerance allows for a single frame of offset.
    EXPECT_NEAR(x(), 6, 0.3f);
    run(0.3f);
    EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(Tweens, StandsStillAtTimeScaleZero) {
    int done = 0;
    tween::moveLocalAxis(t, Axis::X, 1, 1.0f).ease(Ease::Linear).onComplete([&] { ++done; });
    run(0.5f);
    const float held = x();
    world.time().setTimeScale(0);
    run(3.0f);
    EXPECT_EQ(x(), held);
    EXPECT_EQ(done, 0);
    world.time().setTimeScale(1);
    // Only scaled time counts: 0.5 + 0.45 = 0.95 s is still short of the 1 s duration, and the
    // next 0.1 s passes it. The 3 s spent at scale zero add nothing.
    run(0.45f);
    EXPECT_EQ(done, 0);
    run(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(x(), 1);
}

TEST_F(Tweens, CompletionCallbackRunsOnceAndMayStartTheNextTween) {
    int first = 0, second = 0;
    tween::scaleAxis(t, Axis::Z, 1.5f, 0.2f).onComplete([&] {
        ++first;
        tween::scaleAxis(t, Axis::Z, 0.2f, 0.15f).delay(0.05f).onComplete([&] { ++second; });
    });
    // The first tween ends at about 0.2 s and the second waits until about 0.25 s, so at 0.3 s it
    // is under way but has not reached 0.2.
    run(0.3f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_GT(t.localScale().z, 0.2f);
    run(1.0f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(t.localScale().z, 0.2f);
    EXPECT_EQ(Tween::of(world).count(), 0);
}

// The coin's tweens cover three cases: one running on its transform, one still in its delay, and
// one on a component. The run after the destroy passes all their end times, and the other object's
// callback proves that the world kept tweening. The `move` handle outlives its tween and simply
// reports inactive.
TEST_F(Tweens, DestroyingTheTargetKillsItsTweensWithoutTheirCallbacks) {
    auto* holder = coin.addComponent<Holder>();
    Object& other = world.createObject("Other");
    int calls = 0, otherCalls = 0;
    Tweener move = tween::move(t, {5, 0, 0}, 1.0f).onComplete([&] { ++calls; });
    tween::scale(t, 2.0f, 1.0f).delay(0.5f).onComplete([&] { ++calls; });
    tween::value(*holder, 0, 1, 1.0f, [holder](float v) { holder->value = v; }).onComplete([&] { ++calls; });
    tween::moveLocalAxis(other.transform(), Axis::Y, 1, 1.0f).onComplete([&] { ++otherCalls; });
    run(0.2f);
    world.destroy(coin);
    run(1.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_FALSE(move.active());
    EXPECT_EQ(Tween::of(world).count(), 0);
}

TEST_F(Tweens, DestroyingAComponentKillsOnlyItsOwnTweens) {
    auto* holder = coin.addComponent<Holder>();
    int valueDone = 0, moveDone = 0;
    tween::value(*holder, 0, 1, 1.0f, [holder](float v) { holder->value = v; }).onComplete([&] { ++valueDone; });
    tween::moveLocalAxis(t, Axis::X, 3, 1.0f).onComplete([&] { ++moveDone; });
    run(0.2f);
    // Removes just the component, so the tween on the same object's transform must carry on to its
    // end at 1 s.
    world.destroy(*holder);
    run(1.0f);
    EXPECT_EQ(valueDone, 0);
    EXPECT_EQ(moveDone, 1);
    EXPECT_FLOAT_EQ(x(), 3);
}

TEST_F(Tweens, SceneUnloadKillsTheTweensOfItsObjects) {
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [{"name": "Lamp"}, {"name": "Keeper"}]})", "fixture.json",
                                            LoadMode::Single, &errors));
    Object* lamp = world.find("Lamp");
    Object* keeper = world.find("Keeper");
    world.dontDestroyOnLoad(*keeper);
    int lampDone = 0, keeperDone = 0;
    tween::moveLocalAxis(lamp->transform(), Axis::X, 1, 1.0f).onComplete([&] { ++lampDone; });
    tween::moveLocalAxis(keeper->transform(), Axis::X, 1, 1.0f).onComplete([&] { ++keeperDone; });
    run(0.2f);
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": []})", "empty.json", LoadMode::Single, &errors));
    // Checked before any further frame: loading the empty scene has already dropped Lamp's tween,
    // and the one left belongs to Keeper, which was exempted from the unload.
    EXPECT_EQ(Tween::of(world).count(), 1);
    run(1.0f);
    EXPECT_EQ(lampDone, 0);
    EXPECT_EQ(keeperDone, 1);
}

TEST_F(Tweens, ATargetCarriesManyTweensAtOnce) {
    tween::moveLocalAxis(t, Axis::X, 5, 0.5f);
    tween::moveLocalAxis(t, Axis::Y, 3, 1.0f).delay(0.2f);
    tween::scale(t, 2.0f, 0.8f);
    tween::rotateLocal(t, {0, 90, 0}, 0.6f);
    // The count includes the Y move, which is still waiting out its delay. That move is also the
    // last to finish, at 0.2 + 1.0 = 1.2 s, hence the 1.3 s run.
    EXPECT_EQ(Tween::of(world).countOf(coin), 4);
    run(1.3f);
    EXPECT_NEAR(distance(t.localPosition(), {5, 3, 0}), 0, 1e-5);
    EXPECT_FLOAT_EQ(t.localScale().y, 2);
    EXPECT_NEAR(angleBetween(t.localRotation(), fromEuler({0, 90, 0})), 0, 0.01f);
}

TEST_F(Tweens, KillStopsWhereItIsWithoutTheCallback) {
    Object& other = world.createObject("Other");
    int calls = 0;
    Tweener h = tween::moveLocalAxis(t, Axis::X, 1, 1.0f).onComplete([&] { ++calls; });
    tween::scale(t, 3.0f, 1.0f).onComplete([&] { ++calls; });
    tween::moveLocalAxis(other.transform(), Axis::X, 1, 1.0f).onComplete([&] { ++calls; });
    run(0.5f);
    h.kill();
    const float held = x();
    EXPECT_FALSE(h.active());
    EXPECT_EQ(tween::kill(t), 1);  // the scale tween; the other object's stays
    run(1.0f);
    EXPECT_EQ(x(), held);
    EXPECT_LT(t.localScale().x, 3);
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweens, CompleteJumpsToTheEndAndCallsBack) {
    int calls = 0;
    Tweener h = tween::moveLocalAxis(t, Axis::X, 7, 1.0f).delay(2.0f).onComplete([&] { ++calls; });
    // Called during the delay with no frame run, so both the jump and the callback happen inside
    // `complete`. The later 3 s cover the full delay and duration, to show that the callback does
    // not fire again.
    h.complete();
    EXPECT_EQ(x(), 7);
    EXPECT_EQ(calls, 1);
    run(3.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweens, RotationsTakeTheShortWay) {
    t.setLocalEulerAngles({0, 0, 350});
    tween::rotateLocal(t, {0, 0, 0}, 1.0f).ease(Ease::Linear);
    run(0.5f);
    // The short way from 350 to 0 is 10 degrees forward, so halfway is 355; blending the raw
    // angles would pass through 175.
    EXPECT_NEAR(t.localEulerAngles().z, 355, 0.5f);
    run(0.6f);
    // Compares rotations, not Euler angles, since 0 and 360 degrees are the same pose.
    EXPECT_NEAR(angleBetween(t.localRotation(), kIdentity), 0, 0.01f);
}

struct LoopCase {
    LoopType type;
    int loops;
    float end;
};

TEST_F(Tweens, LoopsRunTheirCountThenCompleteOnce) {
    // An odd Yoyo count ends at the target and an even one back at the start, whereas Restart ends
    // at the target.
    const LoopCase cases[] = {{LoopType::Restart, 3, 4}, {LoopType::Yoyo, 2, 0}, {LoopType::Yoyo, 3, 4}};
    for (auto& c : cases) {
        // A tween starts from where its target is, and the first case leaves x at 4, so each case
        // needs this reset.
        t.setLocalPosition(vec::zero);
        int calls = 0;
        tween::moveLocalAxis(t, Axis::X, 4, 0.5f).ease(Ease::Linear).loops(c.loops, c.type).onComplete([&] { ++calls; });
        run(0.25f);
        EXPECT_NEAR(x(), 2, 0.01f);
        // Brings the total to 0.05 s before the end: with 3 loops, 0.25 + 1.2 = 1.45 s of 1.5 s.
        // The next 0.1 s crosses it, so a callback fired per loop would already show here.
        run(0.5f * c.loops - 0.3f);
        EXPECT_EQ(calls, 0) << c.loops;
        run(0.1f);
        EXPECT_EQ(calls, 1) << c.loops;
        EXPECT_FLOAT_EQ(x(), c.end) << c.loops;
    }
}

TEST_F(Tweens, ValueTweenFeedsItsSetter) {
    auto* holder = coin.addComponent<Holder>();
    tween::value(*holder, 10, 20, 1.0f, [holder](float v) { holder->value = v; }).ease(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(holder->value, 15, 0.01f);
    run(0.6f);
    EXPECT_EQ(holder->value, 20);
}

TEST_F(Tweens, NegativeTimesAreLoggedAndTakenAsZero) {
    // Made before the tween, so that it catches the messages whether they are logged on creation
    // or on the first step.
    LogCapture log;
    int calls = 0;
    tween::moveLocalAxis(t, Axis::X, 2, -1.0f).delay(-3.0f).onComplete([&] { ++calls; });
    world.step(kStep);
    EXPECT_EQ(x(), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("negative duration"));
    EXPECT_TRUE(log.contains("negative delay"));
}

TEST_F(Tweens, SceneAnimationPlaysOnEveryActivation) {
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [{"name": "Info", "components": [
        {"type": "TweenAnimation", "kind": "Scale", "useFrom": true, "from": [0, 0, 0], "to": [1, 1, 1],
         "duration": 0.5, "ease": "OutBack", "loopType": "Restart"}]}]})",
                                            "fixture.json", LoadMode::Single, &errors))
        << (errors.empty() ? "" : errors.front());
    Object* info = world.find("Info");
    // No frame has run yet, so loading the scene must itself have applied `from`.
    EXPECT_EQ(info->transform().localScale().x, 0);
    run(0.6f);
    EXPECT_FLOAT_EQ(info->transform().localScale().x, 1);
    info->setActive(false);
    info->setActive(true);
    // The scale was 1 before the object was switched off, so reading 0 without a step shows that
    // activation applies `from` again and restarts the animation.
    EXPECT_EQ(info->transform().localScale().x, 0);
    EXPECT_TRUE(info->getComponent<TweenAnimation>()->playing());
    run(0.6f);
    EXPECT_FLOAT_EQ(info->transform().localScale().x, 1);
}

}  // namespace
}  // namespace hh::test
