/*
 * Runs a state machine over animation clips and poses the object's tracks. Setters store parameter
 * values; advance() then moves the playhead, fires events, takes at most one transition, applies
 * the tracks and blends a running fade over them. inverseKinematicsPass() turns the head
 * separately. values_ and state_ only make sense for the controller in bound_, so code calls
 * bind() or compares bound_ with the current controller before using them.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {
const std::string kNoState;

const char* parameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Float: return "float";
        case ParameterType::Int: return "int";
        case ParameterType::Bool: return "bool";
        case ParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

// Compares the controller's address with the one last taken up; on a change the values and the
// state go, since both are indexed by the old controller's lists. The setters call it too, so a
// value set before the first advance() lands on top of the defaults instead of being overwritten
// by them.
bool Animator::bind() {
    const AnimatorController* c = controller.get();
    if (c == bound_) return c != nullptr;
    bound_ = c;
    values_.clear();
    state_ = -1;
    tracks_.bind(object(), nullptr);
    if (!c) return false;
    for (auto& p : c->parameters) values_.push_back(Value{p.defaultFloat, p.defaultInt});
    enter(c->defaultState, 0);
    return true;
}

// The index refers to the current controller, which may not be bound yet. Warnings are keyed by
// name alone, so a second, different problem with the same name stays silent.
int Animator::parameter(std::string_view name, std::initializer_list<ParameterType> accepted) const {
    const AnimatorController* c = controller.get();
    auto warnOnce = [&](const std::string& message) {
        if (warned_.insert(std::string(name)).second) logWarn("anim", "{}: {}", object().path(), message);
    };
    if (!c) {
        warnOnce(fmt::format("no animator controller for parameter '{}'", name));
        return -1;
    }
    int i = c->findParameter(name);
    if (i < 0) {
        warnOnce(fmt::format("animator '{}' has no parameter '{}'", controller.name(), name));
        return -1;
    }
    ParameterType t = c->parameters[static_cast<size_t>(i)].type;
    if (std::find(accepted.begin(), accepted.end(), t) == accepted.end()) {
        warnOnce(fmt::format("parameter '{}' is a {}", name, parameterTypeName(t)));
        return -1;
    }
    return i;
}

Animator::Value Animator::valueOf(int i) const {
    if (controller.get() == bound_ && static_cast<size_t>(i) < values_.size()) return values_[static_cast<size_t>(i)];
    const auto& p = controller->parameters[static_cast<size_t>(i)];  // not taken up yet: the defaults
    return Value{p.defaultFloat, p.defaultInt};
}

void Animator::setFloat(std::string_view name, float v) {
    int i = parameter(name, {ParameterType::Float});
    // On a new controller bind() rebuilds values_ to match the list the index was found in;
    // without it the index could lie outside the old values.
    if (i >= 0 && bind()) values_[static_cast<size_t>(i)].f = v;
}

void Animator::setInt(std::string_view name, int v) {
    int i = parameter(name, {ParameterType::Int});
    if (i >= 0 && bind()) values_[static_cast<size_t>(i)].i = v;
}

void Animator::setBool(std::string_view name, bool v) {
    int i = parameter(name, {ParameterType::Bool});
    if (i >= 0 && bind()) values_[static_cast<size_t>(i)].i = v ? 1 : 0;
}

void Animator::setTrigger(std::string_view name) {
    int i = parameter(name, {ParameterType::Trigger});
    if (i >= 0 && bind()) values_[static_cast<size_t>(i)].i = 1;
}

void Animator::resetTrigger(std::string_view name) {
    int i = parameter(name, {ParameterType::Trigger});
    if (i >= 0 && bind()) values_[static_cast<size_t>(i)].i = 0;
}

float Animator::getFloat(std::string_view name) const {
    int i = parameter(name, {ParameterType::Float});
    return i >= 0 ? valueOf(i).f : 0.0f;
}

int Animator::getInt(std::string_view name) const {
    int i = parameter(name, {ParameterType::Int});
    return i >= 0 ? valueOf(i).i : 0;
}

bool Animator::getBool(std::string_view name) const {
    int i = parameter(name, {ParameterType::Bool, ParameterType::Trigger});
    return i >= 0 && valueOf(i).i != 0;
}

void Animator::play(std::string_view state, float normalizedTime) {
    fadeFrom_.clear();
    if (!bind()) {
        logWarn("anim", "{}: no animator controller to play '{}'", object().path(), state);
        return;
    }
    int s = bound_->findState(state);
    if (s < 0) {
        logWarn("anim", "{}: animator '{}' has no state '{}'", object().path(), controller.name(), state);
        return;
    }
    enter(s, normalizedTime);
}

const std::string& Animator::currentState() const {
    const AnimatorController* c = controller.get();
    if (!c) return kNoState;
    if (c != bound_) return c->states[static_cast<size_t>(c->defaultState)].name;
    return state_ >= 0 ? c->states[static_cast<size_t>(state_)].name : kNoState;
}

bool Animator::isInState(std::string_view state) const { return controller && currentState() == state; }

float Animator::currentStateLength() const {
    const AnimatorController* c = controller.get();
    if (!c) return 0;
    int s = c == bound_ ? state_ : c->defaultState;
    return s >= 0 ? c->states[static_cast<size_t>(s)].clip->length : 0.0f;
}

float Animator::normalizedTime() const {
    if (!controller || controller.get() != bound_ || state_ < 0) return 0;
    float length = currentStateLength();
    // A clip without length counts as finished, so exit times up to 1 pass at once.
    if (length <= 0) return 1;
    return static_cast<float>((startTime_ + head_.travelled()) / length);
}

void Animator::setLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    lookAt_.weight = weight;
    lookAt_.body = body;
    lookAt_.head = head;
    lookAt_.eyes = eyes;
    lookAt_.clamp = clamp;
}

void Animator::enter(int state, float normalizedTime) {
    const AnimatorState& s = bound_->states[static_cast<size_t>(state)];
    const AnimationClip& clip = *s.clip;
    float t = std::max(normalizedTime, 0.0f) * clip.length;
    // For a 2 s clip, 1.25 gives 2.5 s: a looping clip wraps to 0.5 s, another is held at its end,
    // 2 s.
    if (clip.loop && clip.length > 0) t = std::fmod(t, clip.length);
    t = std::min(t, clip.length);
    state_ = state;
    startTime_ = t;
    head_.start(t);
    if (tracks_.clip() != &clip) tracks_.bind(object(), &clip);
    ++generation_;
}

void Animator::step(float delta) {
    const AnimationClip& clip = *bound_->states[static_cast<size_t>(state_)].clip;
    const unsigned generation = generation_;
    head_.advance(delta, clip, [&](const AnimationEvent& e) {
        fireEvent(object(), e);
        // False once the event has entered a state (even the same one again), swapped the
        // controller or switched this component off: events still to come would belong to a run
        // that is over.
        return generation_ == generation && bound_ == controller.get() && isActiveAndEnabled();
    });
}

// All conditions must hold; with none, the exit time alone decides. normalizedTime() does not
// wrap, so an exit time of 0.75 on a looping 2 s clip holds from 1.5 s on, in later rounds too.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    if (t.exitTime && normalizedTime() < *t.exitTime) return false;
    for (auto& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        bool isFloat = bound_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Float;
        float x = isFloat ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::Greater: ok = x > c.threshold; break;
            case ConditionMode::Less: ok = x < c.threshold; break;
            case ConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case ConditionMode::NotEquals: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
            case ConditionMode::If: ok = v.i != 0; break;
            case ConditionMode::IfNot: ok = v.i == 0; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::tryTransitions() {
    // Transitions from any state are tried first, then those of the current state, both in list
    // order; the first that holds wins.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& t : bound_->transitions) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            // Without this, an any-state transition on a bool would restart its own target in each
            // frame while the bool is set.
            if (t.from == -1 && t.to == state_ && !t.toSelf) continue;
            if (!conditionsHold(t)) continue;
            // Only the transition taken uses up its triggers; one that fails another condition
            // leaves them set for later.
            for (auto& c : t.conditions)
                if (c.mode == ConditionMode::If && bound_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
                    values_[static_cast<size_t>(c.parameter)].i = 0;
            // Must come before enter(), which may bind tracks_ to the new clip: the fade needs the
            // old targets.
            startFade(t.duration);
            enter(t.to, 0);
            return true;
        }
    }
    return false;
}

void Animator::advance(float dt) {
    if (!bind() || state_ < 0) return;
    const AnimatorState& s = bound_->states[static_cast<size_t>(state_)];
    float rate = std::max(speed, 0.0f) * s.speed;
    if (s.speedParameter >= 0) rate *= std::max(values_[static_cast<size_t>(s.speedParameter)].f, 0.0f);
    const unsigned generation = generation_;
    step(dt * rate);
    auto stillMine = [&] { return isActiveAndEnabled() && bound_ == controller.get(); };
    if (!stillMine()) return;
    // If an event has already entered a state, that choice stands for this frame and no transition
    // is tried.
    if (generation_ == generation && tryTransitions()) {
        step(0);  // the events at the start of the new state
        if (!stillMine()) return;
    }
    tracks_.apply(head_.time());
    blendFade(dt * std::max(speed, 0.0f));
}

void Animator::startFade(float duration) {
    fadeFrom_.clear();
    if (duration <= 0) return;
    // Holds what the objects show now, so a transition in mid-fade goes on from the blended pose.
    // An object driven by several tracks is held once; held twice, it would be blended twice.
    for (auto& r : tracks_.targets()) {
        Object* o = r.get();
        if (!o || std::any_of(fadeFrom_.begin(), fadeFrom_.end(), [&](const HeldPose& h) { return h.object.get() == o; }))
            continue;
        const Transform& t = o->transform();
        fadeFrom_.push_back({o, t.localPosition(), t.localScale(), t.localRotation()});
    }
    fadeTime_ = 0;
    fadeLength_ = duration;
    fadeFresh_ = true;
}

// Runs after tracks_.apply() and mixes the pose found there with the held one. A 0.2 s fade at
// 0.05 s per frame shows w = 0, 0.25, 0.5, 0.75 and 1. The division is sound because startFade()
// holds no poses for a duration of 0 or less.
void Animator::blendFade(float dt) {
    if (fadeFrom_.empty()) return;
    if (!fadeFresh_) fadeTime_ += dt;
    fadeFresh_ = false;
    const float w = std::min(fadeTime_ / fadeLength_, 1.0f);
    for (auto& h : fadeFrom_) {
        Object* o = h.object.get();
        if (!o) continue;
        Transform& t = o->transform();
        t.setLocalPosition(h.position + (t.localPosition() - h.position) * w);
        t.setLocalRotation(slerp(h.rotation, t.localRotation(), w));
        t.setLocalScale(h.scale + (t.localScale() - h.scale) * w);
    }
    if (w >= 1) fadeFrom_.clear();
}

void Animator::inverseKinematicsPass() {
    // Comes first because the handlers set lookAt_. If one switches the animator off, the request
    // is not used up and the head stays as it is.
    object().animatorIK(0);
    if (!isActiveAndEnabled()) return;
    applied_ = lookAt_;
    lookAt_.weight = 0;
    turnHead();
}

// headRest_ is the head's own pose, headWritten_ what the last pass left. A rotation still equal
// to headWritten_ is our own turn, so the next turn starts from headRest_ again; starting from the
// current rotation would add turn to turn.
void Animator::turnHead() {
    Object* head = headBone.get();
    if (!head) return;
    Transform& t = head->transform();
    if (head != headSeen_) {
        headSeen_ = head;
        headRest_ = headWritten_ = t.localRotation();
    } else if (t.localRotation() != headWritten_) {
        headRest_ = t.localRotation();  // posed by someone else since our last turn: that is its own pose now
    }
    Quat local = headRest_;
    const float w = clamp01(applied_.weight) * clamp01(applied_.head);
    Vec3 dir{0, 0, 0};
    if (w > 0) dir = applied_.position - t.position();  // unturned, the head's place is not needed
    if (w > 0 && glm::length(dir) > 1e-5f) {
        const Quat parent = t.parent() ? t.parent()->rotation() : kIdentity;
        const Quat rest = parent * headRest_;
        // The angle limit applies before the weight: with a limit of 70, a target 90 degrees away
        // and w = 0.5, the head turns 35 degrees.
        const Quat aimed = rotateTowards(rest, lookRotation(dir), std::max(headMaxAngle, 0.0f));
        local = glm::inverse(parent) * slerp(rest, aimed, w);
    }
    if (local != t.localRotation()) t.setLocalRotation(local);
    // Read back from the transform, since the next pass compares for exact equality.
    headWritten_ = t.localRotation();
}

void Animator::onEnable() { AnimationSystem::of(world()).add(*this); }

void Animator::onDisable() {
    // Looks the service up instead of calling of(), which would create one just to leave it.
    if (auto* s = world().service<AnimationSystem>()) s->remove(*this);
}

HH_REGISTER_COMPONENT(Animator) {
    c.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("headBone", &Animator::headBone)
        .field("headMaxAngle", &Animator::headMaxAngle)
        .method("Play", &Animator::Play)
        .method("SetTrigger", &Animator::SetTrigger);
}

}  // namespace hh
