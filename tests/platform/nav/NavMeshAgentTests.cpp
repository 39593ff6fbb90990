// Agents: walking to a destination, stopping, the stopped flag, disabled agents,
// scaled time, moves from code, and avoidance between agents.

#include "tests/platform/nav/NavFixture.h"

#include "platform/core/Scene.h"

namespace hh::test {
namespace {

class Agent : public NavTest {
protected:
    // Loads the two rooms with one agent in the west room.
    NavMeshAgent* walker(json fields = json::object(), const Vec3& at = kStart) {
        // Loads in Single mode, replacing the scene before it: an agent pointer from an earlier
        // call must not be used after this.
        load(fixture("two_rooms.json"), {agentObject("Walker", at, std::move(fields))});
        return agent("Walker");
    }
    // Each part excludes a false arrival. A pending path may still report the old distance, an
    // agent without a path reports 0, and one inside its stopping distance may still be moving.
    // The 0.05 floor lets a stopping distance of 0 be met.
    bool arrived(const NavMeshAgent& a) const {
        return !a.pathPending() && a.hasPath() && a.remainingDistance() <= std::max(a.stoppingDistance, 0.05f) &&
               glm::length(a.velocity()) < 0.05f;
    }
    // Both points have z -1.5 while the doorway lies around z 0, so a walk between them has to
    // bend.
    static constexpr Vec3 kStart{-3, 0, -1.5f};
    static constexpr Vec3 kFarRoom{3, 0, -1.5f};  // straight east, behind the dividing wall
};

struct ArrivalCase {
    float stoppingDistance;
    bool autoBraking;
    float speed;
};

TEST_F(Agent, WalksThroughTheDoorwayAndStopsWithinItsStoppingDistance) {
    // The cases cover a stopping distance of 0, two larger ones with braking, and one without
    // braking at a higher speed.
    const ArrivalCase cases[] = {{0, true, 3.5f}, {0.5f, true, 2}, {1.5f, true, 3.5f}, {1.0f, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stoppingDistance << " braking " << c.autoBraking);
        NavMeshAgent* a = walker({{"stoppingDistance", c.stoppingDistance}, {"autoBraking", c.autoBraking},
                                  {"speed", c.speed}, {"acceleration", 8}});
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->setDestination(kFarRoom));
        Vec3 last = a->transform().position();
        bool crossed = false;
        float fastest = 0;
        ASSERT_TRUE(runUntil(
            [&] {
                Vec3 p = a->transform().position();
                if (last.x < 0 && p.x >= 0) {
                    // Finds z where the step crossed x = 0 by linear interpolation. From (-0.02,
                    // 0.10) to (0.03, 0.20) in x and z, the crossing is at 0.10 + 0.10 * 0.02 /
                    // 0.05 = 0.14. The divisor is positive because last.x < 0 and p.x >= 0.
                    float z = last.z + (p.z - last.z) * (0 - last.x) / (p.x - last.x);
                    EXPECT_LT(std::abs(z), 0.35f) << "crossed the dividing wall at z " << z;
                    crossed = true;
                }
                // Never closer to a wall face than the radius allows (a cell of slack).
                if (std::abs(p.z) > 0.45f) {
                    // Away from the doorway the agent's centre has to keep clear of the dividing
                    // wall on either side of x = 0.
                    EXPECT_GT(std::abs(p.x), 0.25f) << p.x << ", " << p.z;
                }
                fastest = std::max(fastest, glm::length(a->velocity()));
                last = p;
                // Needs the crossing as well, so coming to rest in the west room does not pass.
                return crossed && arrived(*a);
            },
            20.0f));
        EXPECT_LE(fastest, c.speed + 0.05f);
        // Shows that the speed setting was really used: at 3.5 the peak must lie between 2.8 and
        // 3.55.
        EXPECT_GT(fastest, c.speed * 0.8f);
        const float left = distance(a->transform().position(), kFarRoom);
        // With a stopping distance of 1.5 the agent must end between 1.2 and 1.52 from the target.
        // With 0 only the upper limit, 0.07, has any effect.
        EXPECT_LE(left, std::max(c.stoppingDistance, 0.05f) + 0.02f);
        EXPECT_GE(left, c.stoppingDistance - 0.3f) << "stopped well short";
        // It stays put once there.
        Vec3 rest = a->transform().position();
        world.runFor(1.0f, 1.0f / 60.0f);
        EXPECT_LT(distance(a->transform().position(), rest), 0.02f);
        // Arriving does not drop the path; only the distance and velocity show that the walk is
        // over.
        EXPECT_TRUE(a->hasPath());
    }
}

TEST_F(Agent, PathIsPendingUntilTheAgentStepAndRemainingDistanceOnlyShrinks) {
    NavMeshAgent* a = walker({{"stoppingDistance", 0.2f}});
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0);
    ASSERT_TRUE(a->setDestination(kFarRoom));
    // setDestination only records the request; the path is planned during the next step.
    EXPECT_TRUE(a->pathPending());
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(a->pathPending());
    ASSERT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    const float planned = nav().calculatePath(kStart, kFarRoom).length();
    // The agent may already have moved in that step, so the planned length is matched with some
    // slack.
    EXPECT_NEAR(a->remainingDistance(), planned, 0.2f);

    float previous = a->remainingDistance();
    int frames = 0;
    // The cap of 1200 frames, 20 seconds, keeps a stuck agent from looping forever; the check
    // after the loop then fails.
    while (a->remainingDistance() > a->stoppingDistance && frames++ < 1200) {
        world.step(1.0f / 60.0f);
        EXPECT_LE(a->remainingDistance(), previous + 1e-3f) << "frame " << frames;
        previous = a->remainingDistance();
    }
    EXPECT_LE(a->remainingDistance(), a->stoppingDistance);
}

// Reads an agent's remaining distance in the frame step, before the agents move.
struct RemainingReader : Component {
    NavMeshAgent* agent = nullptr;
    bool reading = false;
    // Negative until the first reading, so it cannot be mistaken for a distance.
    float seen = -1;
    void update() override {
        if (reading) seen = agent->remainingDistance();
    }
};

TEST_F(Agent, RemainingDistanceReadAnyTimeIsThePathLengthAsTheLastStepLeftIt) {
    NavMeshAgent* a = walker({{"stoppingDistance", 0.2f}});
    ASSERT_NE(a, nullptr);
    // Sits on the agent's own object, so its update runs inside world.step, where the test itself
    // cannot look.
    auto* reader = a->object().addComponent<RemainingReader>();
    reader->agent = a;
    // A path planned afresh from where the agent stands, without asking the agent.
    auto fresh = [&](const Vec3& to) { return nav().calculatePath(a->transform().position(), to).length(); };
    const float dt = 1.0f / 60.0f;

    ASSERT_TRUE(a->setDestination(kFarRoom));
    world.runFor(0.5f, dt);
    world.step(0.2f);  // several crowd steps in one frame, none of them read
    // Taken before the next step, because that step moves the agent and the position behind this
    // length is lost.
    float expected = fresh(kFarRoom);
    ASSERT_GT(expected, 1.0f);
    reader->reading = true;
    world.step(dt);
    EXPECT_EQ(reader->seen, expected) << "read in the next frame before the agents move";
    reader->reading = false;

    world.runFor(0.3f, dt);
    expected = fresh(kFarRoom);
    ASSERT_TRUE(a->setDestination(kStart));
    EXPECT_TRUE(a->pathPending());
    // Until the step plans the new path, the distance still belongs to the old one, to kFarRoom.
    EXPECT_EQ(a->remainingDistance(), expected) << "a new destination counts from the next step";
    world.step(dt);
    EXPECT_EQ(a->remainingDistance(), fresh(kStart));

    world.runFor(0.3f, dt);
    expected = fresh(kStart);
    a->setStopped(true);
    // Stopping keeps the path, so the distance stays as it was instead of falling to 0.
    EXPECT_EQ(a->remainingDistance(), expected) << "stopped";
    world.runFor(0.3f, dt);
    EXPECT_EQ(a->remainingDistance(), fresh(kStart)) << "held on its path";
    a->setStopped(false);

    world.runFor(0.3f, dt);
    ASSERT_TRUE(a->warp({-3, 0, 1}));
    // Unlike a new destination, a warp drops the old distance at once, since it was measured from
    // a place the agent has left. The destination is kept and planned for again in the next step.
    EXPECT_EQ(a->remainingDistance(), 0) << "warped";
    EXPECT_TRUE(a->pathPending());
    world.step(dt);
    EXPECT_EQ(a->remainingDistance(), fresh(kStart)) << "planned again from where it was warped to";

    world.runFor(0.3f, dt);
    a->setEnabled(false);
    EXPECT_EQ(a->remainingDistance(), 0) << "off the mesh";
}

TEST_F(Agent, TurnsTowardItsWayNoFasterThanItsAngularSpeed) {
    // At 90 degrees a second a frame may turn the agent by 1.5 degrees. The half turn takes about
    // 120 of the 150 frames below, and at speed 1 the agent covers at most 2.5 of the 3 metres, so
    // it is still walking when its facing is checked.
    NavMeshAgent* a = walker({{"angularSpeed", 90}, {"speed", 1}}, {-3, 0, 1});
    ASSERT_NE(a, nullptr);
    a->transform().setRotation(lookRotation(vec::forward));
    ASSERT_TRUE(a->setDestination({-3, 0, -2}));  // behind it
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 150; ++i) {
        Quat before = a->transform().rotation();
        world.step(dt);
        EXPECT_LE(angleBetween(before, a->transform().rotation()), 90 * dt + 0.01f);
    }
    EXPECT_LT(angleBetween(a->transform().forward(), vec::back), 5.0f);
    // The turn is about the vertical only; the agent must not tilt.
    EXPECT_NEAR(a->transform().forward().y, 0.0f, 1e-4f);
}

TEST_F(Agent, DestinationGivenWhileOffIsIgnoredAndTheEarlierOneStays) {
    struct Off {
        const char* what;
        void (*off)(NavMeshAgent&, bool);
    };
    // Disabling the component and deactivating its object must have the same effect, so both go
    // through the same checks. The flag is inverted in each lambda: true means off.
    const Off ways[] = {
        {"agent disabled", [](NavMeshAgent& a, bool off) { a.setEnabled(!off); }},
        {"object inactive", [](NavMeshAgent& a, bool off) { a.object().setActive(!off); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        NavMeshAgent* a = walker({{"stoppingDistance", 0.3f}});
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->setDestination(kFarRoom));
        world.runFor(0.5f, 1.0f / 60.0f);
        way.off(*a, true);
        LogCapture log;
        EXPECT_FALSE(a->setDestination({-4, 0, 2}));
        EXPECT_TRUE(log.contains("destination ignored"));
        // The refused call must not overwrite the destination given while the agent was on.
        EXPECT_EQ(a->destination(), kFarRoom);
        EXPECT_FALSE(a->isOnNavMesh());
        EXPECT_EQ(glm::length(a->velocity()), 0.0f);
        Vec3 held = a->transform().position();
        world.runFor(1.0f, 1.0f / 60.0f);
        EXPECT_EQ(a->transform().position(), held);

        // No new setDestination follows: switching the agent back on must be enough for it to
        // resume the walk to kFarRoom.
        way.off(*a, false);
        EXPECT_TRUE(a->isOnNavMesh());
        ASSERT_TRUE(runUntil([&] { return arrived(*a); }, 15.0f));
        EXPECT_LE(distance(a->transform().position(), kFarRoom), 0.35f);
    }
}

TEST_F(Agent, StandsStillAtTimeScaleZeroAndWalksOnAfterwards) {
    NavMeshAgent* a = walker({{"stoppingDistance", 0.3f}});
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->setDestination(kFarRoom));
    world.runFor(0.5f, 1.0f / 60.0f);
    // Frames go on being stepped at scale 0, so what is tested is an agent given no time to move,
    // not a world standing still.
    world.time().setTimeScale(0);
    Vec3 held = a->transform().position();
    Quat facing = a->transform().rotation();
    float remaining = a->remainingDistance();
    world.runFor(2.0f, 1.0f / 60.0f);
    // Compared exactly: not even a small drift is allowed over 120 frames.
    EXPECT_EQ(a->transform().position(), held);
    EXPECT_EQ(a->transform().rotation(), facing);
    EXPECT_EQ(a->remainingDistance(), remaining);

    world.time().setTimeScale(1);
    ASSERT_TRUE(runUntil([&] { return arrived(*a); }, 15.0f));
}

TEST_F(Agent, StoppedFlagHoldsItAtOnceOnItsPath) {
    NavMeshAgent* a = walker({{"stoppingDistance", 0.3f}});
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->setDestination(kFarRoom));
    world.runFor(1.0f, 1.0f / 60.0f);
    // Makes sure the agent is really moving, or the zero velocity after stopping would prove
    // nothing.
    ASSERT_GT(glm::length(a->velocity()), 1.0f);
    a->setStopped(true);
    EXPECT_TRUE(a->isStopped());
    // Read before any step: the flag clears the velocity itself and does not let the agent brake
    // to a halt.
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
    Vec3 held = a->transform().position();
    world.runFor(1.0f, 1.0f / 60.0f);
    EXPECT_LT(distance(a->transform().position(), held), 1e-3f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->destination(), kFarRoom);

    a->setStopped(false);
    ASSERT_TRUE(runUntil([&] { return arrived(*a); }, 15.0f));
}

TEST_F(Agent, ResetPathStopsItAndForgetsTheDestination) {
    NavMeshAgent* a = walker();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->setDestination(kFarRoom));
    world.runFor(1.0f, 1.0f / 60.0f);
    a->resetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0);
    Vec3 held = a->transform().position();
    // With no path the destination reads as the agent's own position, not as the last target.
    EXPECT_EQ(a->destination(), held);
    world.runFor(1.0f, 1.0f / 60.0f);
    EXPECT_LT(distance(a->transform().position(), held), 1e-3f);
}

TEST_F(Agent, MovedFromCodeItGoesOnFromThereToTheSameDestination) {
    // The base offset holds the transform 1 above the mesh, so positions here have y 1 while the
    // destination lies on the floor at 0.
    NavMeshAgent* a = walker({{"stoppingDistance", 0.3f}, {"baseOffset", 1.0f}}, {-3, 1, -1.5f});
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->transform().position().y, 1.0f, 0.06f);
    ASSERT_TRUE(a->setDestination(kFarRoom));
    world.runFor(0.5f, 1.0f / 60.0f);

    // Writes the transform without telling the agent, which has to notice in the next step, carry
    // on from the new place and not pull the object back to its old path.
    a->transform().setPosition({-4, 1, 2});  // a respawn
    world.step(1.0f / 60.0f);
    EXPECT_LT(flatDistance(a->transform().position(), {-4, 1, 2}), 0.2f);
    EXPECT_EQ(a->destination(), kFarRoom);
    ASSERT_TRUE(runUntil([&] { return arrived(*a); }, 15.0f));
    EXPECT_NEAR(a->transform().position().y, 1.0f, 0.06f);

    // Acts at once, so the position is checked without a step. The run that follows shows that the
    // destination outlived the warp too.
    EXPECT_TRUE(a->warp({3, 1, 2}));
    EXPECT_LT(flatDistance(a->transform().position(), {3, 1, 2}), 0.05f);
    ASSERT_TRUE(runUntil([&] { return arrived(*a); }, 15.0f));

    LogCapture log;
    // A warp that finds no mesh nearby returns false and also takes the agent off the mesh, so the
    // next destination is refused.
    EXPECT_FALSE(a->warp({40, 1, 40}));
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(log.contains("is not within 2 m of the navigation mesh"));
    EXPECT_FALSE(a->setDestination({50, 0, 50}));
}

TEST_F(Agent, DestinationFarFromTheMeshIsRefused) {
    NavMeshAgent* a = walker();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->setDestination(kFarRoom));
    EXPECT_FALSE(a->setDestination({3, 0, 30}));
    // A refused destination leaves the accepted one in force.
    EXPECT_EQ(a->destination(), kFarRoom);
}

TEST_F(Agent, JoiningBeforeTheBakeItIsPlacedAfterIt) {
    // Listed before the floor: created and activated before any mesh exists.
    load(fixture("two_rooms.json"), {agentObject("Walker", {-3, 0.5f, -1.5f})}, LoadMode::Single, true);
    NavMeshAgent* a = agent("Walker");
    ASSERT_NE(a, nullptr);
    // No step has run since the load, so the agent was placed on the mesh by the end of loading.
    // Its y of 0.5 has come down to the floor.
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->transform().position().y, 0.0f, 0.06f);

    // In a scene of its own, ahead of the geometry: off the mesh until the rooms come.
    LogCapture log;
    // A Single load, so the rooms from the first half go and no mesh is left.
    load(json{{"objects", json::array({agentObject("Early", {-3, 0, 1})})}});
    NavMeshAgent* early = agent("Early");
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->isOnNavMesh());
    // Accepted although there is no mesh yet, unlike the call on a disabled agent, which is
    // refused. The request stays pending until there is something to plan on.
    EXPECT_TRUE(early->setDestination({3, 0, 1}));
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(early->pathPending());
    // Additive, so that the scene holding the waiting agent stays loaded.
    load(fixture("two_rooms.json"), {}, LoadMode::Additive);
    EXPECT_TRUE(early->isOnNavMesh());
    ASSERT_TRUE(runUntil([&] { return arrived(*early); }, 15.0f));
}

TEST_F(Agent, UnloadingTheGeometryTakesAgentsOffTheMesh) {
    // The agent gets a scene of its own, so that it outlives the rooms when they are unloaded.
    load(json{{"objects", json::array({agentObject("Walker", {-3, 0, 1})})}});
    Scene* rooms = load(fixture("two_rooms.json"), {}, LoadMode::Additive);
    NavMeshAgent* a = agent("Walker");
    ASSERT_TRUE(a && rooms);
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->setDestination({3, 0, 1}));
    world.runFor(0.5f, 1.0f / 60.0f);
    world.scenes().unloadScene(rooms->name());
    // The mesh and the agent's state are checked one step after the unload. The rooms pointer must
    // not be used from here on.
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(nav().hasMesh());
    Vec3 held = a->transform().position();
    world.runFor(0.5f, 1.0f / 60.0f);
    EXPECT_EQ(a->transform().position(), held);
}

TEST_F(Agent, TwoAgentsCrossingInACorridorKeepApartAndBothArrive) {
    json fields = {{"radius", 0.3f}, {"speed", 2}, {"stoppingDistance", 0.2f}};
    // West starts 0.05 off the centre line, so the two do not meet exactly head-on.
    load(fixture("corridor.json"), {agentObject("East", {-5, 0, 0}, fields), agentObject("West", {5, 0, 0.05f}, fields)});
    NavMeshAgent* east = agent("East");
    NavMeshAgent* west = agent("West");
    ASSERT_TRUE(east && west);
    ASSERT_TRUE(east->setDestination({5, 0, 0}));
    ASSERT_TRUE(west->setDestination({-5, 0, 0}));
    // Starts above any distance possible here, as the agents begin 10 apart.
    float closest = 100;
    ASSERT_TRUE(runUntil(
        [&] {
            closest = std::min(closest, flatDistance(east->transform().position(), west->transform().position()));
            return arrived(*east) && arrived(*west);
        },
        30.0f));
    // Two radii of 0.3 touch at 0.6 between centres; a tenth of that is allowed as overlap.
    EXPECT_GE(closest, 0.6f - 0.06f) << "the agents overlapped";
    // Guards the check above: agents that passed far apart would meet it without having avoided
    // each other.
    EXPECT_LT(closest, 1.5f) << "they never met";
}

TEST_F(Agent, MoreAgentsThanTheCrowdStartedWithAllWalkOn) {
    auto name = [](int i) { return std::string("A") += std::to_string(i); };
    std::vector<json> extra;
    // Five rows of eight: agent 0 stands at x -4.5, z -2 and agent 39 at x -1, z 2. Spaced 0.5
    // apart with a radius of 0.2, neighbours start without touching.
    for (int i = 0; i < 40; ++i)
        extra.push_back(agentObject(name(i), {-4.5f + (i % 8) * 0.5f, 0, -2 + (i / 8) * 1.0f},
                                    {{"radius", 0.2f}}));
    load(fixture("two_rooms.json"), extra);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) agents.push_back(agent(name(i)));
    for (auto* a : agents) {
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isOnNavMesh());
        ASSERT_TRUE(a->setDestination({3, 0, 0}));
    }
    world.runFor(0.5f, 1.0f / 60.0f);
    // One more, wider than any so far, joins on the way.
    load(json{{"objects", json::array({agentObject("Wide", {-4, 0, 2}, {{"radius", 1.2f}})})}}, {}, LoadMode::Additive);
    ASSERT_TRUE(agent("Wide") && agent("Wide")->isOnNavMesh());
    world.runFor(0.5f, 1.0f / 60.0f);
    // Making room for the wide agent must not cost the others their place, path, destination or
    // movement.
    for (auto* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_TRUE(a->hasPath());
        EXPECT_EQ(a->destination(), Vec3(3, 0, 0));
        EXPECT_GT(glm::length(a->velocity()), 0.0f);
    }
}

TEST_F(Agent, SpeedChangedFromCodeTakesEffectOnTheWay) {
    NavMeshAgent* a = walker({{"speed", 1}});
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->setDestination(kFarRoom));
    world.runFor(1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(glm::length(a->velocity()), 1.0f, 0.05f);
    // A plain field write with no call to announce it, so the agent has to pick the value up while
    // stepping.
    a->speed = 3;
    world.runFor(1.0f, 1.0f / 60.0f);
    // The agent is still under way: it has covered at most about 4 metres, and the path round
    // through the doorway is over 6 long.
    EXPECT_NEAR(glm::length(a->velocity()), 3.0f, 0.1f);
}

}  // namespace
}  // namespace hh::test
