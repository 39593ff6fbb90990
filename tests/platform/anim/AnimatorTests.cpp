/*
 * Exercises the animator on a small loaded scene, with Receiver noting the calls that clip events
 * make. The fixture tests share one shape: pick a state with play() or through parameters, advance
 * the world in fixed steps, then compare state, normalized time, event counts or bone poses.
 * Parameters take effect when a step evaluates the transitions, so a test sets them first and
 * steps afterwards. The AnimatorData tests play nothing: they feed controller documents to the
 * loader and compare the reported place and message, or compare clips read ahead with clips loaded
 * plainly.
 */
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/MeshData.h"
#include "tests/platform/anim/Receiver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hh::test {
namespace {

// Time advances by this much per frame, about 0.017 s, so a check has to stand further than that
// from an event to be sure which side of it it is on.
constexpr float kStep = 1.0f / 60.0f;

// Sets the look-at from the inverse-kinematics pass, the way game code does.
class LookDriver : public Component {
public:
    Ref<Object> target;
    float weight = 1;
    int passes = 0;
    // Runs within the animator's own step, so the look-at set here shows in the pose of that same
    // frame. It must be set again on each pass, because the animator drops a look-at that was not
    // renewed.
    void onAnimatorIK(int) override {
        ++passes;
        auto* a = getComponent<Animator>();
        a->setLookAtWeight(weight, 1, 1, 1, 1);
        if (target) a->setLookAtPosition(target->transform().position());
    }
};
// Registration makes both fields settable from scene text; kMother gives "target" as an object
// name, which becomes the Ref.
HH_REGISTER_COMPONENT(LookDriver) { c.field("target", &LookDriver::target).field("weight", &LookDriver::weight); }

// Head and Target share the height 1.6, so turning towards the target is pure yaw, and at z = 10
// it starts straight ahead. LookDriver starts disabled so that only the look-at tests, which
// enable it, move the head.
const char* kMother = R"({"objects": [
    {"name": "Mother", "components": [
        {"type": "Animator", "controller": "mother", "headBone": "Mother/Head"},
        {"type": "Receiver"},
        {"type": "LookDriver", "target": "Target", "enabled": false}],
     "children": [{"name": "Head", "transform": {"position": [0, 1.6, 0]}}]},
    {"name": "Target", "transform": {"position": [0, 1.6, 10]}}
]})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        // A failed load ends SetUp here and googletest then skips the test body, so the pointers
        // below are only taken from a scene that loaded. The message guards against an empty error
        // list before calling front().
        ASSERT_TRUE(world.scenes().loadFromText(kMother, "fixture.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
        Object* mother = world.find("Mother");
        animator = mother->getComponent<Animator>();
        receiver = mother->getComponent<Receiver>();
        driver = mother->getComponent<LookDriver>();
        head = world.find("Mother/Head");
    }
    int hits() const { return receiver->times("PlayAnimationSound"); }

    // Declared before the raw pointers, which refer to components and objects inside it and are
    // valid only as long as it keeps the scene.
    World world{WorldConfig{HH_TEST_DATA}};
    Animator* animator = nullptr;
    Receiver* receiver = nullptr;
    LookDriver* driver = nullptr;
    Object* head = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultState) {
    EXPECT_EQ(animator->currentState(), "Idle");
    world.step(kStep);
    EXPECT_TRUE(animator->isInState("Idle"));
    // Idle lasts 1 s, so one step of 1/60 s is also 1/60 of the state. The division by 1.0 stands
    // for that length.
    EXPECT_NEAR(animator->normalizedTime(), kStep / 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, EventAtItsTimeCallsTheMethodOncePerPlay) {
    animator->play("Hit");
    world.runFor(0.35f, kStep);
    // The two runs bracket the event: none by 0.35 s, one by 0.45 s. The longer run after them
    // shows that it is not repeated while the state plays on and leaves.
    EXPECT_EQ(hits(), 0);
    world.runFor(0.1f, kStep);
    EXPECT_EQ(hits(), 1);
    world.runFor(1.5f, kStep);  // past the end; the exit-time transition leads back to Idle
    EXPECT_EQ(hits(), 1);
    EXPECT_TRUE(animator->isInState("Idle"));

    // A new play of the state arms the event again, so the count goes from 1 to 2.
    animator->play("Hit");
    world.runFor(0.5f, kStep);
    EXPECT_EQ(hits(), 2);
}

TEST_F(AnimatorTest, RestartingAtZeroReplaysEventsAndStartingPastThemSkipsThem) {
    animator->play("Hit");
    world.runFor(0.5f, kStep);
    ASSERT_EQ(hits(), 1);

    // The start argument is a fraction of the state's length, not seconds. Giving 0 restarts even
    // a state that is already playing, and the new time can be read before the next step.
    animator->play("Hit", 0);  // the state it is in starts over
    EXPECT_NEAR(animator->normalizedTime(), 0, 1e-6f);
    world.runFor(0.5f, kStep);
    EXPECT_EQ(hits(), 2);

    // Half of the state is 0.6 s, so the state is 1.2 s long. Events before the starting point
    // count as passed and are not caught up, which leaves the total at 2.
    animator->play("Hit", 0.5f);  // 0.6 s in, past the event
    world.runFor(0.5f, kStep);
    EXPECT_EQ(hits(), 2);

    animator->play("Hit");  // two restarts before the event: it fires once
    // 0.2 s is short of the event, so the first of these two plays adds nothing; only the second
    // gets far enough, taking the total from 2 to 3.
    world.runFor(0.2f, kStep);
    animator->play("Hit");
    world.runFor(0.5f, kStep);
    EXPECT_EQ(hits(), 3);
}

TEST_F(AnimatorTest, LoopingStateFiresItsEventOnEveryPass) {
    animator->setFloat("Magnitude", 1);
    // One step is enough to fire the transition from Idle to Walk. The new state starts from 0 in
    // that step, so the 1.9 s below are all spent in Walk.
    world.step(kStep);
    ASSERT_TRUE(animator->isInState("Walk"));
    world.runFor(1.9f, kStep);  // passes the event at 0.4 and 1.2, not yet 2.0
    EXPECT_EQ(receiver->times("FootStepPlay"), 2);
    // Normalized time does not wrap in a loop: 1.9 s of a 0.8 s clip read as 2.375, the whole part
    // counting the finished passes. The tolerance is far below one step, which is about 0.021
    // here.
    EXPECT_NEAR(animator->normalizedTime(), 1.9f / 0.8f, 1e-3f);
}

TEST_F(AnimatorTest, StandsStillAtTimeScaleZeroAndWhileDisabled) {
    animator->play("Hit");
    // Scale 0 is set before the first step, so the state must still be at exactly 0 after 2 s of
    // frames, not merely short of the event.
    world.time().setTimeScale(0);
    world.runFor(2.0f, kStep);
    EXPECT_EQ(hits(), 0);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0);

    world.time().setTimeScale(1);
    animator->setEnabled(false);
    world.runFor(2.0f, kStep);
    EXPECT_EQ(hits(), 0);
    EXPECT_TRUE(animator->isInState("Hit"));  // its state is kept while disabled

    animator->setEnabled(true);
    // The event arrives within 0.5 s of enabling: the 2 s spent disabled were neither counted nor
    // made up for.
    world.runFor(0.5f, kStep);
    EXPECT_EQ(hits(), 1);
}

TEST_F(AnimatorTest, AnimatorAndStateSpeedsScaleStateTime) {
    // "Yelling" runs the clip "yell" (2 s, an event at 1.0 adding 5) at state speed 2.
    struct Case {
        float animatorSpeed, before, after;
    };
    // The speeds multiply. At animator speed 1 the clip runs at 1 × 2, so the event at 1.0 s is
    // due after 0.5 s, between 0.45 and 0.55; at 0.5 it runs at 1 and is due after 1 s. At -1 the
    // event must not fire at all, so both times are simply a late 5 s.
    for (Case c : {Case{1, 0.45f, 0.55f}, Case{0.5f, 0.95f, 1.05f}, Case{-1, 5, 5}}) {
        SCOPED_TRACE(c.animatorSpeed);
        // The receiver lives through all cases, so its sum has to start from 0 in each.
        receiver->total = 0;
        animator->speed = c.animatorSpeed;
        animator->play("Yelling");
        world.runFor(c.before, kStep);
        EXPECT_EQ(receiver->total, 0);
        // The extra step puts the check clearly behind the event, and gives the negative case,
        // where after equals before, one more frame to run.
        world.runFor(c.after - c.before + kStep, kStep);
        EXPECT_EQ(receiver->total, c.animatorSpeed > 0 ? 5 : 0);
    }
}

TEST_F(AnimatorTest, SpeedParameterSetsThePaceOfItsState) {
    // "Stride": a 1 s loop at state speed 0.5 times "Magnitude", an event at 0.5 s adding 1.
    struct Case {
        float magnitude;
        int events;  // in 2 s
    };
    // Pace is 0.5 × magnitude. At 2 the clip runs at normal speed and passes 0.5 s and 1.5 s,
    // giving 2 events; at 4 it covers 4 s of clip, giving 4; at 1 it covers 1 s, giving 1. Zero
    // and negative values hold the state still instead of running it backwards.
    for (Case c : {Case{2, 2}, Case{4, 4}, Case{1, 1}, Case{0, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.magnitude);
        receiver->total = 0;
        animator->setFloat("Magnitude", c.magnitude);
        animator->play("Stride");
        // Half a step of slack past 2 s does not change the counts: the nearest later event is at
        // 2.25 s, in the case of magnitude 4.
        world.runFor(2.0f + kStep / 2, kStep);
        EXPECT_EQ(receiver->total, c.events);
        EXPECT_TRUE(animator->isInState("Stride"));
    }
    // A change reaches the state that plays: from a standstill to a brisk pace.
    receiver->total = 0;
    animator->setFloat("Magnitude", 0);
    animator->play("Stride");
    world.runFor(1.0f, kStep);
    EXPECT_EQ(receiver->total, 0);
    // 0.5 × 6 gives a pace of 3, so 1 s covers three passes and their events at 0.5, 1.5 and 2.5 s
    // of clip time. No play() is called in between, so the parameter must be read while the state
    // runs.
    animator->setFloat("Magnitude", 6);
    world.runFor(1.0f, kStep);
    EXPECT_EQ(receiver->total, 3);
}

TEST(AnimatorFade, ATransitionWithADurationFadesThePoseAndOneWithoutSnaps) {
    World world{WorldConfig{HH_TEST_DATA}};
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [{"name": "Who",
        "components": [{"type": "Animator", "controller": "fade"}], "children": [{"name": "Arm"}]}]})",
                                            "fixture.json", LoadMode::Single));
    auto* a = world.find("Who")->getComponent<Animator>();
    Transform& arm = world.find("Who/Arm")->transform();
    // Angle of the whole local rotation, without a sign or an axis. It serves as the arm's pitch
    // because the poses compared are 0° and 90° about one axis.
    auto pitch = [&] { return glm::degrees(glm::angle(arm.localRotation())); };
    world.runFor(0.25f, kStep);
    // "Up" fades over 0.5 s from the arm down at height 1 to raised 90° at height 2.
    struct Sample {
        float after, degrees, height;
    };
    a->setBool("Up", true);
    // This step is kept out of the sampled times: the fade is measured from the frame in which the
    // transition fires.
    world.step(kStep);  // the transition fires
    float t = 0;
    // Halfway through the 0.5 s fade both rotation and height are halfway: 45° and 1.5. The last
    // two samples show that the pose arrives and then stays. The tolerances are just under one
    // frame of the fade, which is 3° and about 0.033 in height.
    for (Sample s : {Sample{0.25f, 45, 1.5f}, Sample{0.5f, 90, 2}, Sample{1.0f, 90, 2}}) {
        SCOPED_TRACE(s.after);
        // The sample times count from the start of the fade, so only the difference to the
        // previous sample is run: 0.25, 0.25, then 0.5 s.
        world.runFor(s.after - t, kStep);
        t = s.after;
        EXPECT_NEAR(pitch(), s.degrees, 2.5f);
        EXPECT_NEAR(arm.localPosition().y, s.height, 0.03f);
    }
    // Back down without a duration: at once.
    a->setBool("Up", false);
    world.step(kStep);
    EXPECT_NEAR(pitch(), 0, 1e-3f);
    EXPECT_FLOAT_EQ(arm.localPosition().y, 1);
    // Playing a state directly ends a fade under way.
    a->setBool("Up", true);
    // Only about a fifth of the fade has run, so the arm is between the poses when play() cuts in.
    world.runFor(0.1f, kStep);
    a->play("Down");
    // Cleared before the step, or the transition to the raised state would have its condition met
    // again from "Down".
    a->setBool("Up", false);
    world.step(kStep);
    EXPECT_NEAR(pitch(), 0, 1e-3f);
    // The same 90° pose reached through a transition without a duration, complete after a single
    // step.
    a->setBool("Snap", true);
    world.step(kStep);
    EXPECT_NEAR(pitch(), 90, 1e-3f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    animator->setTrigger("HitPlayer");
    // getBool also reads triggers: true while one is pending, false once a transition has used it
    // up.
    EXPECT_TRUE(animator->getBool("HitPlayer"));
    world.step(kStep);
    EXPECT_TRUE(animator->isInState("Hit"));
    EXPECT_FALSE(animator->getBool("HitPlayer"));
    world.runFor(3.0f, kStep);  // Hit ends into Idle, and the spent trigger leads nowhere
    EXPECT_TRUE(animator->isInState("Idle"));
    EXPECT_EQ(hits(), 1);
}

TEST_F(AnimatorTest, TriggerWaitsWhileItsTransitionIsBlocked) {
    // "Stunned" blocks the transition to Hit. A trigger is spent only when a transition fires, so
    // it stays pending through all 30 frames and fires in the first step after the block is
    // lifted.
    animator->setBool("Stunned", true);
    animator->setTrigger("HitPlayer");
    world.runFor(0.5f, kStep);
    EXPECT_TRUE(animator->isInState("Idle"));
    EXPECT_TRUE(animator->getBool("HitPlayer"));

    animator->setBool("Stunned", false);
    world.step(kStep);
    EXPECT_TRUE(animator->isInState("Hit"));
    EXPECT_FALSE(animator->getBool("HitPlayer"));

    // A trigger can be withdrawn before a step has seen it; Hit then ends into Idle by itself.
    animator->setTrigger("HitPlayer");
    animator->resetTrigger("HitPlayer");
    world.runFor(3.0f, kStep);
    EXPECT_TRUE(animator->isInState("Idle"));
}

TEST_F(AnimatorTest, ConditionsChooseTheTransition) {
    struct Case {
        const char* name;
        float magnitude;
        bool patrol;
        int hitId;
        bool trigger;
        const char* expected;
    };
    // The walking threshold lies between 0.05 and 0.5. The last two rows use the same trigger, so
    // only the integer decides between Hit and Kick.
    const Case cases[] = {
        {"slow stays idle", 0.05f, false, 0, false, "Idle"},
        {"fast walks", 0.5f, false, 0, false, "Walk"},
        {"patrol looks around", 0, true, 0, false, "LookAround"},
        {"hit id 0 hits", 0, false, 0, true, "Hit"},
        {"hit id 2 kicks", 0, false, 2, true, "Kick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from Idle whatever state the previous one ended in, and takes exactly
        // one step, so the state read below is the result of one transition.
        animator->play("Idle");
        animator->setFloat("Magnitude", c.magnitude);
        animator->setBool("Patrol", c.patrol);
        animator->setInt("HitID", c.hitId);
        if (c.trigger) animator->setTrigger("HitPlayer");
        world.step(kStep);
        EXPECT_EQ(animator->currentState(), c.expected);
        EXPECT_EQ(animator->getInt("HitID"), c.hitId);
        // Leaves no trigger or patrol flag behind; either could otherwise pull the next case, or
        // the walking check after the loop, out of Idle.
        animator->resetTrigger("HitPlayer");
        animator->setBool("Patrol", false);
    }
    // and back: walking stops when the speed drops
    animator->play("Idle");
    animator->setFloat("Magnitude", 1);
    world.runFor(0.1f, kStep);
    ASSERT_TRUE(animator->isInState("Walk"));
    animator->setFloat("Magnitude", 0);
    world.step(kStep);
    EXPECT_TRUE(animator->isInState("Idle"));
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndIgnored) {
    LogCapture log;
    animator->setFloat("Magnitud", 1);
    animator->setFloat("Magnitud", 2);
    EXPECT_FLOAT_EQ(animator->getFloat("Magnitud"), 0);
    // Taken after two writes and a read of the misspelt name, so the single line covers all three
    // calls.
    auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no parameter 'Magnitud'") != std::string::npos; }),
              1);

    // A setter of the wrong type is refused rather than converted: Patrol stays false although 1
    // was given.
    animator->setFloat("Patrol", 1);  // a bool
    EXPECT_TRUE(log.contains("parameter 'Patrol' is a bool"));
    EXPECT_FALSE(animator->getBool("Patrol"));

    animator->play("Run");
    EXPECT_TRUE(log.contains("has no state 'Run'"));
    EXPECT_TRUE(animator->isInState("Idle"));

    // An animator without a controller must take the same calls and a step, reporting an empty
    // state name.
    Animator* bare = world.createObject("Bare").addComponent<Animator>();
    bare->play("Idle");
    bare->setTrigger("HitPlayer");
    world.step(kStep);
    EXPECT_EQ(bare->currentState(), "");
    EXPECT_TRUE(log.contains("no animator controller"));
}

TEST_F(AnimatorTest, LookAtTurnsTheHeadWithinItsLimit) {
    struct Case {
        Vec3 target;
        float weight;
        float expectedYaw;  // degrees between the head's forward and the body's
    };
    // From the head at the origin, (10, 10) in x and z lies at 45°, and a weight of 0.5 turns half
    // of that, 22.5°. Each expected angle is absolute: the turn is applied to the animated pose
    // afresh each frame and does not build up from case to case.
    const Case cases[] = {
        {{10, 1.6f, 10}, 1, 45},
        {{10, 1.6f, 10}, 0.5f, 22.5f},
        {{10, 1.6f, 10}, 0, 0},
        {{5, 1.6f, -8.66f}, 1, 70},  // 150° round: held at headMaxAngle
    };
    driver->setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        world.find("Target")->transform().setPosition(c.target);
        driver->weight = c.weight;
        world.step(kStep);
        EXPECT_NEAR(angleBetween(vec::forward, head->transform().forward()), c.expectedYaw, 0.5f);
    }
    EXPECT_EQ(driver->passes, 4);  // once per frame, from the inverse-kinematics pass
    // The last case ran with weight 1; it is reported as set, although the turn was cut from 150°
    // to 70°.
    EXPECT_FLOAT_EQ(animator->appliedLookAt().weight, 1);
}

TEST_F(AnimatorTest, LookAtNobodyRenewsLetsGoOfTheHead) {
    world.find("Target")->transform().setPosition({10, 1.6f, 10});
    driver->setEnabled(true);
    world.step(kStep);
    // Makes sure the head was turned, near 45°, so that the return to 0 below means something.
    ASSERT_GT(angleBetween(vec::forward, head->transform().forward()), 40);

    driver->setEnabled(false);
    // One step suffices: the head goes straight back to the animated pose instead of easing
    // towards it.
    world.step(kStep);
    EXPECT_NEAR(angleBetween(vec::forward, head->transform().forward()), 0, 0.01f);
    EXPECT_FLOAT_EQ(animator->appliedLookAt().weight, 0);
}

// Controller documents with one fault each, and where it is reported.
TEST(AnimatorData, BrokenControllersReportThePlace) {
    struct Case {
        const char* doc;
        const char* expected;
    };
    // The places are JSON pointers with indices from 0. In keys/2/1/0 the third key is meant, then
    // its value (index 0 would be the key's time), then x. Within a field name "~" is written ~0
    // and "/" is written ~1, so "a/b~" appears as a~1b~0. An entry that ends after the colon
    // checks the place alone.
    const Case cases[] = {
        {R"({"states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "any", "to": "Hitt", "exitTime": 1}]})",
         "/transitions/0/to: no state 'Hitt'"},
        {R"({"parameters": [{"name": "Speed", "type": "float"}], "states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "if"}]}]})",
         "/transitions/0/conditions/0/mode: 'if' does not apply to parameter 'Speed'"},
        {R"({"states": [{"name": "Idle", "length": 1}], "transitions": [{"from": "Idle", "to": "Idle"}]})",
         "/transitions/0: a transition needs conditions or an exit time"},
        {R"({"states": [{"name": "Hit", "length": 1, "events": [{"time": 0.4, "method": "PlayAnimSound"}]}]})",
         "/states/0/events/0/method: no registered class has a method 'PlayAnimSound'"},
        {R"({"states": [{"name": "Hit", "length": 0.3, "events": [{"time": 0.4, "method": "FootStepPlay"}]}]})",
         "/states/0/length: shorter than its last key or event"},
        {R"({"states": [{"name": "Idle", "lenght": 1}]})", "/states/0/lenght: unknown field 'lenght'"},
        {R"({"parameters": [{"name": "A", "type": "double"}], "states": [{"name": "Idle"}]})",
         "/parameters/0/type: expected \"float\", \"int\", \"bool\" or \"trigger\""},
        {R"({"states": []})", "/states: an animator needs at least one state"},
        {R"({"states": [{"name": "Idle", "clip": "nothing"}]})", "/states/0/clip: missing clip 'nothing'"},
        {R"({"states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Idle", "exitTime": 1, "duration": -0.2}]})",
         "/transitions/0/duration: expected a number ≥ 0"},
        {R"({"states": [{"name": "Walk", "length": 1, "speedParameter": "Speed"}]})",
         "/states/0/speedParameter: no parameter 'Speed'"},
        {R"({"parameters": [{"name": "Moving", "type": "bool"}],
             "states": [{"name": "Walk", "clip": "door_swing", "speedParameter": "Moving"}]})",
         "/states/0/speedParameter: parameter 'Moving' is not a float"},
        // Places deep in the file, in later entries of each list.
        {R"({"states": [{"name": "A", "length": 2}, {"name": "B", "tracks": [{"path": "", "property": "scale",
             "keys": [[0, [1, 1, 1]], [1, [1, 1, 1]], [2, [1e39, 1, 1]]]}]}]})",
         "/states/1/tracks/0/keys/2/1/0: expected a finite number"},
        {R"({"states": [{"name": "Idle", "length": 1, "a/b~": 1}]})", "/states/0/a~1b~0: unknown field 'a/b~'"},
        {R"({"states": [{"name": "Hit", "length": 1, "events": [{"time": 0.1, "method": "FootStepPlay"},
             {"time": 0.2, "method": "FootStepPlayy"}]}]})",
         "/states/0/events/1/method: no registered class has a method 'FootStepPlayy'"},
        {R"({"parameters": [{"name": "N", "type": "int", "default": 1.5}], "states": [{"name": "Idle"}]})",
         "/parameters/0/default: expected an integer"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Idle", "exitTime": 1},
                             {"from": "Idle", "to": "Idle", "conditions": [{"parameter": "N", "mode": "greater", "value": 0},
                                                                           {"parameter": "N", "mode": "equals", "value": 1e9}]}]})",
         "/transitions/1/conditions/1/value: "},
    };
    // Needed because a state can name a clip, which the reader looks up here: "nothing" has to be
    // missing, while "door_swing" has to load for its row to reach the parameter's type.
    Assets assets(HH_TEST_DATA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> errors;
        AnimatorController ctrl;
        // The text is parsed beforehand, so these cases only reach faults of content; syntax
        // errors are covered by the test that loads a broken file.
        readAnimatorController(nlohmann::json::parse(c.doc), ctrl, assets,
                               [&](const std::string& p, const std::string& m) { errors.push_back(p + ": " + m); });
        ASSERT_FALSE(errors.empty());
        // Only the first fault is compared, as a substring, so a row may give just the start of a
        // message and later faults are free to follow.
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    }
}

TEST(AnimatorData, BrokenFileFailsTheSceneWithTheFileAndThePlace) {
    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
    EXPECT_FALSE(world.scenes().loadFromText(
        R"({"objects": [{"name": "M", "components": [{"type": "Animator", "controller": "broken_syntax"}]}]})",
        "fixture.json", LoadMode::Single, &errors));
    // One broken file must give one error, not a chain of follow-ups. Its text nests the places
    // from the outside in: scene file and pointer, the animator asked for, then the controller's
    // own file and line.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fixture.json: /objects/0/components/0/controller: missing animator 'broken_syntax': "
                             "anim/broken_syntax.animator.json: /: syntax error at line 3"),
              std::string::npos)
        << errors[0];
}

// Clips read on a thread ahead of time, beside the meshes on theirs: every animator (and so
// every clip it plays, some with events naming methods) or its error is what plain loads give.
TEST(AnimatorData, ClipsReadAheadGiveWhatALoadGives) {
    std::vector<std::string> animators;
    // Takes whatever the directory holds, with the suffix cut off to get the asset name:
    // "mother.animator.json" becomes "mother". Files that are broken on purpose are included, so
    // errors are compared too.
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(HH_TEST_DATA) / "anim"))
        if (const std::string n = f.path().filename().string(); n.ends_with(".animator.json"))
            animators.push_back(n.substr(0, n.size() - std::string_view(".animator.json").size()));
    ASSERT_FALSE(animators.empty());
    Assets plain(HH_TEST_DATA);
    // Repeated with a fresh Assets each round, as the timing between the reading threads and the
    // loads can differ from run to run. The plain side is the fixed reference and is kept.
    for (int round = 0; round < 3; ++round) {
        Assets ahead(HH_TEST_DATA);
        readAheadMeshes(ahead, 2);
        readAheadClips(ahead, 1);
        for (const std::string& name : animators) {
            SCOPED_TRACE(name);
            std::string want, got;
            auto a = plain.load<AnimatorController>(name, want);
            auto b = ahead.load<AnimatorController>(name, got);
            ASSERT_EQ(static_cast<bool>(a), static_cast<bool>(b));
            EXPECT_EQ(got, want);
            // Neither side loaded and the errors already matched, so there is nothing more to
            // compare.
            if (!a) continue;
            // Must hold before the loop, which uses the same index in both lists.
            ASSERT_EQ(a->states.size(), b->states.size());
            for (std::size_t i = 0; i < a->states.size(); ++i) {
                const AnimationClip* ca = a->states[i].clip.get();
                const AnimationClip* cb = b->states[i].clip.get();
                ASSERT_EQ(ca != nullptr, cb != nullptr);
                // A state may have no clip; the check above has made sure that both sides agree on
                // that.
                if (!ca) continue;
                EXPECT_EQ(ca->length, cb->length);
                EXPECT_EQ(ca->tracks.size(), cb->tracks.size());
                EXPECT_EQ(ca->events.size(), cb->events.size());
            }
        }
    }
}

}  // namespace
}  // namespace hh::test
