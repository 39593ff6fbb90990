/*
 * Moves a toy mouse by tweens at the machine and by a navigation agent outside it. MouseMoveStart
 * slides it out, and the tween's completion picks the first goal. From then on update watches
 * distance and time, StayAndMove halts the agent, and a delayed call by name picks the next goal
 * and sets isMove again. ResetMouse halts the agent before the tweens home, as both would
 * otherwise move the same transform.
 */
#include "game/props/Mouse.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/tween/Tween.h"

namespace hh::game {

void Mouse::start() {
    agent = Ref<NavMeshAgent>(getComponent<NavMeshAgent>());
    startPos = transform().localPosition();
}

void Mouse::update() {
    // False while parked or pausing between goals, so the timer counts only time spent on a goal.
    if (!isMove) return;
    // The field time hides the inherited function, hence the qualified call.
    time += Component::time().deltaTime();
    if (glm::distance(transform().position(), runawayDestination) < 2.0f || time >= 35) StayAndMove();
}

// Makes the goal its own position, so if it is enabled again there with isMove set, the next
// update finds the goal reached and moves on.
void Mouse::onDisable() { runawayDestination = transform().position(); }

void Mouse::MouseMoveStart() {
    if (isMove) return;
    // The tween may outlast the mouse, so the callback holds a Ref and tests it instead of
    // capturing this.
    Ref<Mouse> self(this);
    tween::moveLocalAxis(transform(), Axis::Z, 6.16f, 0.5f).onComplete([self] {
        if (Mouse* m = self.get()) {
            m->MovingtheObjectRandomly();
            m->isMove = true;
        }
    });
}

void Mouse::MovingtheObjectRandomly() {
    time = 0;
    runawayDestination = RandomNavmeshPoints();
    if (NavMeshAgent* a = agent.get()) {
        // StayAndMove and ResetMouse leave the agent stopped and disabled, so both are undone
        // before it gets a goal.
        a->setEnabled(true);
        a->setStopped(false);
        a->setDestination(runawayDestination);
    }
    isMove = true;
    Direction_Manager(runawayDestination);
}

Vec3 Mouse::RandomNavmeshPoints() {
    // The offset reaches up to runawayDistance and the mesh search as far again, so with 5 a goal
    // lies at most 10 away.
    const Vec3 sample = world().random().insideUnitSphere() * runawayDistance + transform().position();
    if (auto hit = NavMeshWorld::of(world()).samplePosition(sample, runawayDistance)) return *hit;
    // No mesh near the sample: it stands as the goal, and the mouse re-goals within 35 s.
    logInfo("game", "{}: no navigation point near {}, {}, {}", object().path(), sample.x, sample.y, sample.z);
    return sample;
}

void Mouse::Direction_Manager(const Vec3& whereTolook) {
    Vec3 dir = whereTolook - transform().position();
    dir.y = 0;
    // A goal straight above or below leaves no heading, and normalizing a near-zero vector would
    // fail.
    if (glm::dot(dir, dir) < 1e-8f) return;
    const Quat q = lookRotation(glm::normalize(dir));
    // Runs once per goal, so the turn is partial: at 60 frames a second, 5 / 60 is about 0.08 of
    // it. The clamp prevents overshoot on long frames.
    const float k = std::clamp(lookingSpeed * Component::time().deltaTime(), 0.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), q, k));
}

void Mouse::StayAndMove() {
    isMove = false;
    if (NavMeshAgent* a = agent.get()) {
        a->setStopped(true);
        a->setEnabled(false);
    }
    invoke("MovingtheObjectRandomly", 0.1f);
}

void Mouse::ResetMouse() {
    isMove = false;
    if (NavMeshAgent* a = agent.get()) {
        a->setStopped(true);
        a->setEnabled(false);
    }
    tween::moveLocal(transform(), startPos, 0.5f);
    tween::rotateLocal(transform(), Vec3(0, 0, 0), 0.5f);
}

HH_REGISTER_COMPONENT(Mouse) {
    c.field("startPos", &Mouse::startPos)
        .field("agent", &Mouse::agent)
        .field("runawayDestination", &Mouse::runawayDestination)
        .field("runawayDistance", &Mouse::runawayDistance)
        .field("lookingSpeed", &Mouse::lookingSpeed)
        .field("time", &Mouse::time)
        .field("isMove", &Mouse::isMove)
        .method("MouseMoveStart", &Mouse::MouseMoveStart)
        .method("ResetMouse", &Mouse::ResetMouse)
        .method("StayAndMove", &Mouse::StayAndMove)
        .method("MovingtheObjectRandomly", &Mouse::MovingtheObjectRandomly);
}

}  // namespace hh::game
