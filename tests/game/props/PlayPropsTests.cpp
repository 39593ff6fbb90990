// The props that play: the cleaner's route and its motor, the ball net, the mouse
// machine and its mice, the tap-filled progress image, sound objects and switches.

#include "game/economy/StoreKeys.h"
#include "game/player/Item_Pickable.h"
#include "game/props/Mouse.h"
#include "game/props/MouseClickCollider.h"
#include "game/props/MouseMachine.h"
#include "game/props/ParticlesOnCollision.h"
#include "game/props/RobotCleaner.h"
#include "game/props/Sounds_Gameplay_Objects.h"
#include "game/props/SwitchingLights.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/props/PropsRoom.h"

#include <gtest/gtest.h>

namespace hh::game::test {
namespace {

using hh::test::kFixtureStep;

// The motor falls silent with the switch-off sound as the cleaner sets off for the
// second-to-last point: on a route of four that is the third point; on a route of two
// the index that would trigger it (0) is never reached after an advance.
TEST_F(PropsRoom, TheSwitchOffSoundPlaysOnARouteOfFourButNeverOnARouteOfTwo) {
    struct Case {
        int points;
        int silentFrom;  // the goal index at which the motor is off; -1: never
    };
    for (const Case& c : {Case{4, 2}, Case{2, -1}}) {
        store->setInt(keys::vacuumRobotCleaner, 1);
        open(false, [&](nlohmann::json& doc) {
            auto& route = component(doc, "Cleaner", "RobotCleaner")["waypoints"];
            route.erase(route.begin() + c.points, route.end());
        });
        auto& cleaner = comp<RobotCleaner>("Cleaner");
        auto& au = comp<AudioSource>("Cleaner");
        cleaner.StartMovingObject();
        EXPECT_TRUE(au.loop);
        EXPECT_TRUE(comp<Animator>("Cleaner").enabled());
        int lastGoal = 0;
        bool motorOffSeen = false;
        const float took = stepUntil([&] {
            if (cleaner.startMoving && cleaner.currentWaypointIndex != lastGoal) {
                lastGoal = cleaner.currentWaypointIndex;
                const bool motorOff = !au.clip;
                EXPECT_EQ(motorOff, c.silentFrom >= 0 && lastGoal >= c.silentFrom) << c.points << " goal " << lastGoal;
                motorOffSeen = motorOffSeen || motorOff;
            }
            return !cleaner.startMoving;
        }, 30);
        ASSERT_GT(took, 0) << c.points;
        EXPECT_EQ(motorOffSeen, c.silentFrom >= 0);
        // It stopped at the last point, silent, ready to drive the route from the start.
        const Vec3 last = find(c.points == 4 ? "Route/W3" : "Route/W1").transform().position();
        EXPECT_LT(glm::distance(find("Cleaner").transform().position() * Vec3(1, 0, 1), last), 1.2f);
        EXPECT_EQ(cleaner.currentWaypointIndex, 0);
        EXPECT_FALSE(au.isPlaying());
        EXPECT_FALSE(comp<Animator>("Cleaner").enabled());
    }
}

TEST_F(PropsRoom, UsingTheCleanerWhileItDrivesDoesNothing) {
    store->setInt(keys::vacuumRobotCleaner, 1);
    open(false);
    auto& cleaner = comp<RobotCleaner>("Cleaner");
    cleaner.StartMovingObject();
    run(1.0f);
    const int goal = cleaner.currentWaypointIndex;
    const Vec3 at = find("Cleaner").transform().position();
    cleaner.StartMovingObject();
    EXPECT_EQ(cleaner.currentWaypointIndex, goal);
    world.step(kStep);
    EXPECT_LT(glm::distance(find("Cleaner").transform().position(), at), 0.2f);
}

// Each ball restarts the net's 2 s; other things do not show it.
TEST_F(PropsRoom, ABallHittingTheNetTwiceKeepsTheEffectUntilTwoSecondsAfterTheSecond) {
    open(false);
    auto& net = comp<ParticlesOnCollision>("Net");
    Object& ball = world.createObject("Ball");
    ball.addComponent<Item_Pickable>()->isBall = true;
    Object& cup = world.createObject("Cup");
    cup.addComponent<Item_Pickable>();
    Contact hit;
    hit.other = &cup;
    net.onTriggerEnter(hit);
    EXPECT_FALSE(active("Net/Effect"));
    hit.other = &ball;
    net.onTriggerEnter(hit);
    EXPECT_TRUE(active("Net/Effect"));
    world.runFor(1.5f, kFixtureStep);
    net.onTriggerEnter(hit);
    world.runFor(1.9f, kFixtureStep);
    EXPECT_TRUE(active("Net/Effect"));  // 3.4 s after the first
    world.runFor(0.2f, kFixtureStep);
    EXPECT_FALSE(active("Net/Effect"));
    EXPECT_FALSE(net.isInvoking("ParticlesOff"));
}

TEST(MouseTimer, ShowsRoundedSecondsWithAColon) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{45, "00:45"}, Case{7.4f, "00:07"}, Case{123, "01:23"}, Case{0.4f, "00:00"},
                          Case{44.6f, "00:45"}, Case{6000, "60:00"}})
        EXPECT_EQ(MouseMachine::timerText(c.seconds), c.text) << c.seconds;
}

class MouseGame : public PropsRoom {
protected:
    void SetUp() override {
        PropsRoom::SetUp();
        open(false);
        machine = &comp<MouseMachine>("Machine");
        mice = {&comp<Mouse>("Machine/Mouse1"), &comp<Mouse>("Machine/Mouse2")};
    }
    bool doorOpen() { return comp<Animator>("Machine").getBool("isOpen"); }
    MouseMachine* machine = nullptr;
    std::vector<Mouse*> mice;
};

TEST_F(MouseGame, APlayRunsTheMiceOutAndHomeAndTheTimerShows45WhenIdle) {
    machine->PlayBtnStatus(true);
    EXPECT_TRUE(active("Canvas/MousePlay"));
    machine->PlayGame();
    EXPECT_FALSE(active("Canvas/MousePlay"));
    EXPECT_FALSE(active("Machine/Attract"));
    EXPECT_TRUE(active("Canvas/MouseTutorial"));
    machine->PlayBtnStatus(true);  // not offered while a game is under way
    EXPECT_FALSE(active("Canvas/MousePlay"));
    run(5);
    machine->StartGame();
    EXPECT_TRUE(doorOpen());
    EXPECT_TRUE(active("Canvas/MouseInGame"));
    run(1);
    for (Mouse* m : mice) {
        EXPECT_TRUE(m->isMove);
        EXPECT_TRUE(comp<NavMeshAgent>(m->object().path().c_str()).enabled());
    }
    run(10);
    EXPECT_GT(glm::distance(mice[0]->transform().localPosition(), mice[0]->startPos), 0.5f);
    EXPECT_EQ(comp<Text>("Canvas/MouseInGame/Timer").text, MouseMachine::timerText(machine->Playtime));
    ASSERT_GT(stepUntil([&] { return !active("Canvas/MouseInGame"); }, 31), 0);
    EXPECT_EQ(comp<Text>("Canvas/MouseInGame/Timer").text, "00:45");
    EXPECT_FLOAT_EQ(machine->Playtime, 45);
    run(1);
    EXPECT_FALSE(doorOpen());
    EXPECT_FALSE(machine->isPlaying);
    EXPECT_TRUE(active("Machine/Attract"));
    for (Mouse* m : mice) {
        EXPECT_FALSE(m->isMove);
        EXPECT_LT(glm::distance(m->transform().localPosition(), m->startPos), 1e-3f);
    }
}

// 45 s of instructions end the game before the mice come out; a later start lets them
// out with no countdown running.
TEST_F(MouseGame, TheGameEndsWhileTheInstructionsShow) {
    machine->PlayGame();
    run(46);
    EXPECT_FALSE(machine->isPlaying);
    EXPECT_TRUE(active("Canvas/MouseTutorial"));
    for (Mouse* m : mice) EXPECT_FALSE(m->isMove);
    machine->StartGame();
    run(60);
    EXPECT_FALSE(machine->isPlaying);
    EXPECT_FLOAT_EQ(machine->Playtime, 45);
    for (Mouse* m : mice) EXPECT_TRUE(m->isMove || m->isInvoking("MovingtheObjectRandomly"));
}

TEST_F(MouseGame, AWanderingMouseIgnoresASecondStart) {
    machine->PlayGame();
    machine->StartGame();
    run(2);
    Mouse* m = mice[0];
    ASSERT_TRUE(m->isMove);
    const Vec3 goal = m->runawayDestination;
    const float since = m->time;
    m->MouseMoveStart();
    world.step(kStep);
    EXPECT_EQ(m->runawayDestination, goal);
    EXPECT_GT(m->time, since);
    // Within 2 m of its goal it picks a new one 0.1 s later.
    const Vec3 pinned = m->transform().position();
    m->runawayDestination = pinned;
    world.step(kStep);
    EXPECT_FALSE(m->isMove);
    EXPECT_FALSE(comp<NavMeshAgent>("Machine/Mouse1").enabled());
    EXPECT_TRUE(m->isInvoking("MovingtheObjectRandomly"));
    run(0.12f);
    EXPECT_NE(m->runawayDestination, pinned);
    EXPECT_LT(glm::distance(m->runawayDestination, pinned), 4.5f);  // a random point of the floor near it
}

TEST_F(PropsRoom, TenTapsFillTheProgressAndAFullImageOnlyGoesAway) {
    open(false);
    auto& taps = comp<MouseClickCollider>("Canvas/Progress");
    EXPECT_EQ(MouseClickCollider::instanse.get(), &taps);
    for (int i = 0; i < 9; ++i) taps.fillvalue();
    EXPECT_TRUE(active("Canvas/Progress"));
    taps.fillvalue();
    EXPECT_FALSE(active("Canvas/Progress"));
    find("Canvas/Progress").setActive(true);
    taps.fillvalue();
    EXPECT_FLOAT_EQ(comp<Image>("Canvas/Progress").fillAmount(), 1);
    EXPECT_FALSE(active("Canvas/Progress"));
}

// Kinds are compared exactly: only "DoorBell" asks for Mother; anything else only sounds.
TEST_F(PropsRoom, SoundObjectsPlayTheirSoundAndOnlyTheExactDoorBellCallsMother) {
    struct Case {
        const char* object;
        bool asksMother;
    };
    open(false);
    for (const Case& c : {Case{"Bell", true}, Case{"Radio", false}}) {
        LogCapture log;
        comp<Sounds_Gameplay_Objects>(c.object).PlayAudioClip();
        EXPECT_TRUE(comp<AudioSource>(c.object).isPlaying()) << c.object;
        EXPECT_EQ(log.contains("no Mother answers"), c.asksMother) << c.object;
    }
}

TEST_F(PropsRoom, ASwitchTurnsBetweenItsOnAndOffOrientation) {
    open(false);
    auto& sw = comp<SwitchingLights>("Switch");
    sw.LightOn();
    EXPECT_NEAR(find("Switch").transform().eulerAngles().z, 180, 1e-3f);
    EXPECT_NEAR(find("Switch").transform().eulerAngles().y, 0, 1e-3f);
    sw.LightOf();
    EXPECT_NEAR(glm::length(find("Switch").transform().eulerAngles()), 0, 1e-3f);
}

}  // namespace
}  // namespace hh::game::test
