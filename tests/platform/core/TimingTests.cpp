/*
 * Checks delayed and repeating calls by name, coroutine sequences, and the seeded random
 * generator. The Timing fixture builds one object with a Probe and a Runner; the tests queue work
 * on them, advance the world in fixed steps, then read what was left in the shared journal or in
 * Runner's marks. Time passes only through those steps, so results do not depend on the machine's
 * speed.
 */
#include "platform/core/Log.h"
#include "tests/platform/core/Probe.h"

#include <gtest/gtest.h>

namespace hh::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Runs sequences written as members of a test component.
class Runner : public Component {
public:
    std::vector<std::string> marks;
    bool flag = false;

    Sequence waitTwoSeconds() {
        marks.push_back("begin");
        co_await seconds(2.0f);
        // Tenths of a second, rounded by adding a half before the cast cuts: a clock at 2.03 gives
        // 20.8, so "end@20".
        marks.push_back("end@" + std::to_string(static_cast<int>(world().time().time() * 10 + 0.5f)));
    }
    Sequence nextFrames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            marks.push_back("frame" + std::to_string(world().time().frameCount()));
        }
    }
    Sequence waitFlag() {
        // Captures this, not the flag's value, so a flag set after the wait began is still seen.
        co_await until([this] { return flag; });
        marks.push_back("flag");
    }
    Sequence child() {
        marks.push_back("child-begin");
        co_await seconds(0.5f);
        marks.push_back("child-end");
    }
    Sequence parent() {
        marks.push_back("parent-begin");
        // The child runs up to its own first wait within this line, so "child-begin" is marked
        // before startSequence returns.
        co_await child();
        marks.push_back("parent-end");
    }
    Sequence forever() {
        // Has no end of its own: one mark per frame while it lives, so a count that stands still
        // shows it was stopped.
        for (;;) {
            co_await nextFrame();
            marks.push_back("tick");
        }
    }
};
HH_REGISTER_COMPONENT(Runner) {}

class Timing : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal outlives each test, so entries from an earlier one must go first.
        journal().clear();
        obj = &world.createObject("Host");
        probe = obj->addComponent<Probe>();
        runner = obj->addComponent<Runner>();
        // One step gets the first-frame lifecycle calls over with; clearing afterwards leaves only
        // what the test itself causes.
        world.step(kStep);
        journal().clear();
    }
    // Matches the whole entry, so it counts only probes that still have the default label.
    int pings() const { return static_cast<int>(std::count(journal().begin(), journal().end(), "probe:Ping")); }
    World world{WorldConfig{HH_TEST_DATA}};
    Object* obj = nullptr;
    Probe* probe = nullptr;
    Runner* runner = nullptr;
};

TEST_F(Timing, DelayedCallRunsOnceWhenDueOnScaledTime) {
    probe->invoke("Ping", 0.5f);
    EXPECT_TRUE(probe->isInvoking("Ping"));
    // 0.45 s is short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s, past it.
    world.runFor(0.45f, kStep);
    EXPECT_EQ(pings(), 0);
    world.runFor(0.1f, kStep);
    EXPECT_EQ(pings(), 1);
    EXPECT_FALSE(probe->isInvoking("Ping"));
}

TEST_F(Timing, DelayedCallSurvivesDeactivationAndDisabling) {
    probe->invoke("Ping", 0.2f);
    // Both states are set before the call is due and neither is undone, so the ping has to come
    // from an inactive object.
    probe->setEnabled(false);
    obj->setActive(false);
    world.runFor(0.3f, kStep);
    EXPECT_EQ(pings(), 1);
}

TEST_F(Timing, CancelByNameCancelsOnlyThatName) {
    probe->invoke("Ping", 0.2f);
    probe->invoke("Pong", 0.2f);
    // A second pending Ping with another delay: the cancel has to remove both, not just the first
    // it finds.
    probe->invoke("Ping", 0.3f);
    probe->cancelInvoke("Ping");
    world.runFor(0.5f, kStep);
    EXPECT_EQ(pings(), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "probe:Pong"), 1);
}

TEST_F(Timing, UnregisteredNameIsLoggedAndNeverRuns) {
    LogCapture log;
    probe->invoke("Pinng", 0.1f);
    EXPECT_TRUE(log.contains("no method 'Pinng'"));
    // Without a name it asks about any pending call, so this shows nothing was queued at all.
    EXPECT_FALSE(probe->isInvoking());
}

TEST_F(Timing, RepeatingCallRunsAtItsInterval) {
    probe->invokeRepeating("Ping", 0.1f, 0.25f);
    world.runFor(0.65f, kStep);  // at 0.1, 0.35, 0.6
    EXPECT_EQ(pings(), 3);
    // Without a name it cancels everything. The next second would otherwise have held four more
    // calls, at 0.85, 1.1, 1.35 and 1.6.
    probe->cancelInvoke();
    world.runFor(1.0f, kStep);
    EXPECT_EQ(pings(), 3);
}

TEST_F(Timing, FirstStepRunsInsideTheStartCall) {
    runner->startSequence(runner->waitTwoSeconds());
    // No step was made since the start, so the mark can only come from the start call.
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"begin"}));
}

TEST_F(Timing, SecondsWaitStandsStillAtTimeScaleZeroAndEndsOnGameTime) {
    world.time().setTimeScale(0);
    runner->startSequence(runner->waitTwoSeconds());
    world.runFor(5.0f, kStep);
    EXPECT_EQ(runner->marks.size(), 1u);
    world.time().setTimeScale(1);
    // Just short of the 2 s wait; the 0.02 s after it crosses the end. Had the frozen 5 s counted,
    // the mark would read about 70, not 20.
    world.runFor(1.99f, kStep);
    EXPECT_EQ(runner->marks.size(), 1u);
    world.runFor(0.02f, kStep);
    ASSERT_EQ(runner->marks.size(), 2u);
    EXPECT_EQ(runner->marks[1], "end@20");  // the game clock stood still for those 5 s
}

TEST_F(Timing, NextFrameResumesEvenAtTimeScaleZero) {
    world.time().setTimeScale(0);
    // Read before the start: the first resume belongs to the frame after it, hence start + 1 and
    // start + 2.
    auto start = world.time().frameCount();
    runner->startSequence(runner->nextFrames(2));
    world.step(kStep);
    world.step(kStep);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"frame" + std::to_string(start + 1),
                                                        "frame" + std::to_string(start + 2)}));
}

TEST_F(Timing, UntilWaitsForItsCondition) {
    runner->startSequence(runner->waitFlag());
    world.runFrames(3, kStep);
    EXPECT_TRUE(runner->marks.empty());
    runner->flag = true;
    world.step(kStep);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"flag"}));
}

TEST_F(Timing, WaitingForAnotherSequenceResumesWhenItEnds) {
    runner->startSequence(runner->parent());
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"parent-begin", "child-begin"}));
    // 0.55 s covers the child's 0.5 s wait with a few frames to spare for the parent to resume.
    world.runFor(0.55f, kStep);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

TEST_F(Timing, SequenceStopsOnDeactivationButNotOnDisabling) {
    auto h = runner->startSequence(runner->forever());
    runner->setEnabled(false);
    world.runFrames(2, kStep);
    // Two frames, two ticks, although the component is disabled.
    EXPECT_EQ(runner->marks.size(), 2u);
    EXPECT_TRUE(runner->isRunning(h));
    obj->setActive(false);
    // Checked with no step in between: deactivation ends the sequence at once, not on the next
    // frame.
    EXPECT_FALSE(runner->isRunning(h));
    obj->setActive(true);
    world.runFrames(3, kStep);
    EXPECT_EQ(runner->marks.size(), 2u);  // never resumed after the stop
}

TEST_F(Timing, StopByNameOrHandle) {
    runner->startSequence("a", runner->forever());
    auto b = runner->startSequence("b", runner->forever());
    runner->stopSequence("a");
    world.step(kStep);
    // Two sequences were started but one frame gives one mark: "a" was stopped before its first
    // resume, and "b" went on.
    EXPECT_EQ(runner->marks.size(), 1u);
    runner->stopSequence(b);
    world.step(kStep);
    EXPECT_EQ(runner->marks.size(), 1u);
    EXPECT_FALSE(runner->isRunning(b));
}

TEST_F(Timing, StartOnInactiveObjectIsRefused) {
    obj->setActive(false);
    LogCapture log;
    // The handle returned for a refused start converts to false.
    EXPECT_FALSE(runner->startSequence(runner->forever()));
    EXPECT_TRUE(log.contains("not started"));
}

TEST_F(Timing, SceneChangeDiscardsPendingWorkButKeepsSurvivors) {
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(
        R"({"objects": [{"name": "Doomed", "components": [{"type": "Probe", "label": "doomed"}, {"type": "Runner"}]},
                        {"name": "Keeper", "components": [{"type": "Probe", "label": "keeper"}, {"type": "Runner"}]}]})",
        "old.json", LoadMode::Single, &errors));
    Scene* old = world.scenes().activeScene();
    auto* doomed = old->find("Doomed");
    auto* keeper = old->find("Keeper");
    // Has to come before the next load, which destroys whatever still belongs to the old scene.
    world.dontDestroyOnLoad(*keeper);
    doomed->getComponent<Probe>()->invoke("Ping", 1.0f);
    keeper->getComponent<Probe>()->invoke("Ping", 1.0f);
    // A Ref, because it is tested after its object is destroyed; the keeper survives the load, so
    // a plain pointer will do for it.
    Ref<Runner> doomedRunner = doomed->getComponent<Runner>();
    Runner* keeperRunner = keeper->getComponent<Runner>();
    doomedRunner->startSequence(doomedRunner->forever());
    keeperRunner->startSequence(keeperRunner->forever());
    journal().clear();

    // Loaded with no mode given, and the old scene still goes: the Ref is already empty before
    // another step runs.
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": []})", "new.json"));
    EXPECT_FALSE(doomedRunner);
    world.runFor(1.5f, kStep);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "keeper:Ping"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "doomed:Ping"), 0);
    // 1.5 s at 60 steps a second is about 90 ticks, so 50 leaves ample room while still proving
    // the sequence kept running.
    EXPECT_GT(keeperRunner->marks.size(), 50u);
}

TEST(Randomness, SameSeedGivesSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<float> va, vb, vc;
    for (int i = 0; i < 50; ++i) {
        // Float and integer draws alternate on one generator, so the two kinds must advance the
        // same state in the same way.
        va.push_back(a.range(0.0f, 10.0f) + static_cast<float>(a.range(0, 100)));
        vb.push_back(b.range(0.0f, 10.0f) + static_cast<float>(b.range(0, 100)));
        vc.push_back(c.range(0.0f, 10.0f) + static_cast<float>(c.range(0, 100)));
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
}

TEST(Randomness, RangesKeepTheirBounds) {
    Random r(7);
    for (int i = 0; i < 1000; ++i) {
        int n = r.range(3, 6);
        EXPECT_GE(n, 3);
        // The integer range leaves out its upper end, giving 3, 4 or 5, while the float range
        // below may reach its own.
        EXPECT_LT(n, 6);
        float f = r.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_LE(glm::length(r.insideUnitSphere()), 1.0f);
    }
    EXPECT_EQ(r.range(5, 5), 5);  // an empty range gives its start
}

}  // namespace
}  // namespace hh::test
