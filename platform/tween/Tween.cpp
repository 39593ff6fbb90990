/*
 * Moves values over game time. The builder functions wrap a target in a track and register a
 * record for it; once a frame a pass turns the time since each record was made into an eased
 * fraction and hands that to the track, which writes the value. Handles carry only an id and look
 * the record up on every use, so a handle outlives its tween without harm. Ending a tween marks
 * its record dead, and erasing waits until no pass is running, which lets callbacks start, kill or
 * complete other tweens.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {

// The same slack as delayed calls: a tween of 0.5 s at 1/60 s per frame ends on frame 30.
constexpr double kSlack = 1e-6;

float checkedTime(float seconds, const char* what) {
    // NaN fails this test as well and so becomes 0.
    if (seconds >= 0) return seconds;
    logWarn("tween", "negative {} {} taken as 0", what, seconds);
    return 0;
}

// Rotations take the short way and may overshoot with the back curves, so they turn
// by a fraction of the angle between start and end instead of a clamped slerp.
class RotationTrack final : public tween::Track {
public:
    RotationTrack(Transform& t, const Quat& to, bool local) : t_(t), to_(to), local_(local) {}
    void begin() override {
        from_ = local_ ? t_.localRotation() : t_.rotation();
        // The turn from start to end: d * from_ equals to_, which is why apply multiplies from the
        // left.
        Quat d = glm::normalize(to_ * glm::inverse(from_));
        // q and -q are the same rotation, and the one with w >= 0 turns by at most 180 degrees: a
        // turn of 270 becomes one of 90 the other way.
        if (d.w < 0) d = -d;
        // w is the cosine of half the angle. Rounding can push it just past 1, where acos would
        // give NaN.
        angle_ = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
        const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
        // With almost no turn the vector part has no usable direction; any unit axis serves, as
        // the angle is close to 0.
        axis_ = s > 1e-6f ? Vec3(d.x, d.y, d.z) / s : vec::up;
    }
    void apply(float k) override {
        // Each step starts again from from_, so rounding errors do not build up over the frames.
        const Quat q = glm::normalize(glm::angleAxis(angle_ * k, axis_) * from_);
        if (local_) t_.setLocalRotation(q);
        else t_.setRotation(q);
    }

private:
    Transform& t_;
    Quat to_;
    bool local_;
    Quat from_{1, 0, 0, 0};
    float angle_ = 0;
    Vec3 axis_{0, 1, 0};
};

int axisIndex(Axis a) { return a == Axis::X ? 0 : a == Axis::Y ? 1 : 2; }

Tweener onTransform(Transform& t, std::unique_ptr<tween::Track> track, float seconds) {
    Object& o = t.object();
    // The null component marks the object itself as the target, which is how kill(const
    // Transform&) picks these tweens out.
    return Tween::of(o.world()).start(o, nullptr, std::move(track), seconds);
}

}  // namespace

// The state of one tween. The Refs tell whether the target still exists; the raw keys are only
// compared, never followed. A set componentKey with an empty component Ref means the component was
// destroyed, while a null key means there never was one.
struct Tween::Record {
    std::uint64_t id = 0;
    Ref<Object> object;
    Ref<Component> component;
    const Object* objectKey = nullptr;
    const Component* componentKey = nullptr;  // null for tweens of the object itself
    std::unique_ptr<tween::Track> track;
    double made = 0;  // game time it was made
    // Time of the last step, looked at only once begun is set.
    double lastT = -1;
    float delay = 0;
    float duration = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> onComplete;
    bool begun = false;
    // Hides the record from find and leaves it for compact to erase.
    bool dead = false;

    bool targetGone() const { return !object || (componentKey && !component); }
    // The eased fraction at t seconds after the delay; done when the last loop is over.
    float fraction(double t, bool& done) const {
        const int total = loops < 0 ? -1 : std::max(loops, 1);
        // Catches a zero duration before the divisions below. An endless tween of zero length
        // stays at the end value and is never done.
        if (duration <= 0 || (total > 0 && t >= duration * total - kSlack)) {
            done = total > 0;
            // Loops count from 0: with 2 loops the last is number 1 and runs back, with 3 it is
            // number 2 and runs forward.
            const bool backwards = loopType == LoopType::Yoyo && total > 0 && (total - 1) % 2 == 1;
            return evaluateEase(ease, backwards ? 0.0f : 1.0f);
        }
        done = false;
        // For a yoyo of duration 0.5, t = 0.6 lies in loop 1 at 0.2 of its length. That loop runs
        // back, so the curve is evaluated at 0.8.
        const double loop = std::floor(t / duration);
        const float within = static_cast<float>((t - loop * duration) / duration);
        const bool backwards = loopType == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1;
        return evaluateEase(ease, backwards ? 1 - within : within);
    }
};

Tween::Tween(World& world) : world_(world) {}
Tween::~Tween() = default;

Tween& Tween::of(World& w) {
    if (auto* t = w.service<Tween>()) return *t;
    return w.provide(std::make_unique<Tween>(w));
}

Tweener Tween::start(Object& target, Component* component, std::unique_ptr<tween::Track> track, float seconds) {
    if (!track) {
        logError("tween", "{}: tween without a value to change", target.path());
        // An empty handle has no owner, so chained setters on it do nothing.
        return {};
    }
    auto r = std::make_unique<Record>();
    r->id = nextId_++;
    r->object = &target;
    r->objectKey = &target;
    if (component) {
        r->component = component;
        r->componentKey = component;
    }
    r->track = std::move(track);
    r->made = world_.time().preciseTime();
    r->duration = checkedTime(seconds, "duration");
    // Records sit behind unique_ptr, so the pass can keep its Record* while a callback starts
    // tweens and the vector grows.
    records_.push_back(std::move(r));
    return Tweener(this, records_.back()->id);
}

// Each id is handed out once, so a handle to an erased record finds nothing.
Tween::Record* Tween::find(std::uint64_t id) const {
    // Handles are mostly used right after the tween was made: search from the back.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if ((*it)->id == id) return (*it)->dead ? nullptr : it->get();
    return nullptr;
}

void Tween::afterSequences(World&, float) {
    const double now = world_.time().preciseTime();
    // While this is set compact erases nothing, so a callback that kills or completes tweens
    // cannot shift the indexes of the loop below.
    stepping_ = true;
    // Tweens made by a callback during this pass wait for the next one.
    for (size_t i = 0, n = records_.size(); i < n; ++i) {
        Record* r = records_[i].get();
        if (r->dead) continue;
        if (r->targetGone()) {
            r->dead = true;
            continue;
        }
        const double t = now - r->made - r->delay;
        // Still in the delay. A t just under 0 from rounding counts as arrived, and the max below
        // lifts it to 0.
        if (t < -kSlack) continue;
        if (r->begun && t == r->lastT) continue;  // no game time passed (time scale 0)
        if (!r->begun) {
            r->begun = true;
            r->track->begin();
        }
        r->lastT = t;
        bool done = false;
        r->track->apply(r->fraction(std::max(t, 0.0), done));
        if (done) {
            // Dead before the callback runs, so the tween's own handle does nothing inside it and
            // the callback cannot run a second time.
            r->dead = true;
            if (auto f = std::move(r->onComplete)) f();
        }
    }
    stepping_ = false;
    compact();
}

void Tween::finish(Record& r) {
    if (r.targetGone()) {
        r.dead = true;
        return;
    }
    if (!r.begun) {
        // Completed during its delay: the track still needs its start value, because apply works
        // from it.
        r.begun = true;
        r.track->begin();
    }
    // A yoyo with an even number of loops ends where it started.
    const bool backwards = r.loopType == LoopType::Yoyo && r.loops > 0 && (r.loops - 1) % 2 == 1;
    // An endless tween goes to its end value, whichever loop it was in.
    r.track->apply(evaluateEase(r.ease, backwards ? 0.0f : 1.0f));
    r.dead = true;
    // The callback may kill tweens, which erases this record when no pass is running. The function
    // was moved into f for that reason, and r must not be touched afterwards.
    if (auto f = std::move(r.onComplete)) f();
}

void Tween::compact() {
    if (!stepping_) std::erase_if(records_, [](auto& r) { return r->dead; });
}

void Tween::sceneUnloading(World&, Scene& s) {
    for (auto& r : records_) {
        Object* o = r->object.get();
        // The object's present scene decides, not the one it had when the tween was made. If the
        // object is already gone, the next pass marks the record.
        if (o && o->scene() == &s) r->dead = true;
    }
    compact();
}

// Requires a null componentKey, so tweens of the object's components go on. Value tweens made for
// the Object itself match too.
int Tween::kill(const Transform& t) {
    int n = 0;
    for (auto& r : records_)
        if (!r->dead && r->objectKey == &t.object() && !r->componentKey) r->dead = true, ++n;
    compact();
    return n;
}

int Tween::kill(const Component& c) {
    int n = 0;
    for (auto& r : records_)
        if (!r->dead && r->componentKey == &c) r->dead = true, ++n;
    compact();
    return n;
}

// objectKey is set for component tweens as well, so one comparison covers both kinds.
int Tween::kill(const Object& o) {
    int n = 0;
    for (auto& r : records_)
        if (!r->dead && r->objectKey == &o) r->dead = true, ++n;
    compact();
    return n;
}

void Tween::killAll() {
    for (auto& r : records_) r->dead = true;
    compact();
}

int Tween::count() const {
    // Dead records can remain in the vector during a pass, so its size would count too many.
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->dead; }));
}

int Tween::countOf(const Object& o) const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [&](auto& r) { return !r->dead && r->objectKey == &o; }));
}

Tweener& Tweener::delay(float seconds) {
    // The wait counts from the moment the tween was made, not from this call.
    if (auto* r = owner_ ? owner_->find(id_) : nullptr) r->delay = checkedTime(seconds, "delay");
    return *this;
}

Tweener& Tweener::ease(Ease e) {
    if (auto* r = owner_ ? owner_->find(id_) : nullptr) r->ease = e;
    return *this;
}

Tweener& Tweener::onComplete(std::function<void()> f) {
    // Replaces a callback set earlier; a tween holds just one.
    if (auto* r = owner_ ? owner_->find(id_) : nullptr) r->onComplete = std::move(f);
    return *this;
}

Tweener& Tweener::loops(int count, LoopType type) {
    if (auto* r = owner_ ? owner_->find(id_) : nullptr) {
        if (count == 0) logWarn("tween", "0 loops taken as 1");
        r->loops = count == 0 ? 1 : count;
        r->loopType = type;
    }
    return *this;
}

void Tweener::kill() {
    if (auto* r = owner_ ? owner_->find(id_) : nullptr) {
        r->dead = true;
        owner_->compact();
    }
}

void Tweener::complete() {
    if (auto* r = owner_ ? owner_->find(id_) : nullptr) {
        owner_->finish(*r);
        owner_->compact();
    }
}

bool Tweener::active() const {
    auto* r = owner_ ? owner_->find(id_) : nullptr;
    // The target can be gone before a pass has marked the record; such a tween is already reported
    // as inactive.
    return r && !r->targetGone();
}

namespace tween {

Tweener move(Transform& t, const Vec3& to, float seconds) {
    // The record watches the object, not this pointer; the pass and finish check that the object
    // exists before they use the track.
    Transform* x = &t;
    return onTransform(t, valueTrack<Vec3>([x] { return x->position(); }, [x](const Vec3& v) { x->setPosition(v); }, to),
                       seconds);
}

Tweener moveLocal(Transform& t, const Vec3& to, float seconds) {
    Transform* x = &t;
    return onTransform(
        t, valueTrack<Vec3>([x] { return x->localPosition(); }, [x](const Vec3& v) { x->setLocalPosition(v); }, to),
        seconds);
}

Tweener moveLocalAxis(Transform& t, Axis axis, float to, float seconds) {
    Transform* x = &t;
    const int i = axisIndex(axis);
    return onTransform(t,
                       valueTrack<float>([x, i] { return x->localPosition()[i]; },
                                         [x, i](const float& v) {
                                             // Read afresh at each step so the other two axes keep
                                             // what others write: tweens of X and Z can run side
                                             // by side.
                                             Vec3 p = x->localPosition();
                                             p[i] = v;
                                             x->setLocalPosition(p);
                                         },
                                         to),
                       seconds);
}

Tweener rotate(Transform& t, const Vec3& eulerDegrees, float seconds) {
    // The angles become a single quaternion, so whole turns are lost: from 0, a target of 350
    // turns 10 degrees backwards.
    return onTransform(t, std::make_unique<RotationTrack>(t, fromEuler(eulerDegrees), false), seconds);
}

Tweener rotateLocal(Transform& t, const Vec3& eulerDegrees, float seconds) {
    return onTransform(t, std::make_unique<RotationTrack>(t, fromEuler(eulerDegrees), true), seconds);
}

Tweener scale(Transform& t, const Vec3& to, float seconds) {
    Transform* x = &t;
    return onTransform(
        t, valueTrack<Vec3>([x] { return x->localScale(); }, [x](const Vec3& v) { x->setLocalScale(v); }, to), seconds);
}

Tweener scale(Transform& t, float to, float seconds) { return scale(t, Vec3(to, to, to), seconds); }

Tweener scaleAxis(Transform& t, Axis axis, float to, float seconds) {
    Transform* x = &t;
    const int i = axisIndex(axis);
    return onTransform(t,
                       valueTrack<float>([x, i] { return x->localScale()[i]; },
                                         [x, i](const float& v) {
                                             // As in moveLocalAxis, only one component is replaced
                                             // in the current scale.
                                             Vec3 s = x->localScale();
                                             s[i] = v;
                                             x->setLocalScale(s);
                                         },
                                         to),
                       seconds);
}

Tweener value(Component& owner, float from, float to, float seconds, std::function<void(float)> setter) {
    auto set = [f = std::move(setter)](const float& v) {
        // An empty setter is allowed; the tween then merely runs its time and calls onComplete.
        if (f) f(v);
    };
    // The getter answers the from passed in, so the start is fixed at the call and not read from
    // the owner after the delay.
    return Tween::of(owner.world()).start(owner.object(), &owner,
                                          valueTrack<float>([from] { return from; }, std::move(set), to), seconds);
}

Tweener value(Object& owner, float from, float to, float seconds, std::function<void(float)> setter) {
    auto set = [f = std::move(setter)](const float& v) {
        if (f) f(v);
    };
    // Without a component the tween lasts as long as the object, and kill(const Transform&) stops
    // it too.
    return Tween::of(owner.world()).start(owner, nullptr, valueTrack<float>([from] { return from; }, std::move(set), to),
                                          seconds);
}

int kill(const Transform& t) {
    // Asks for the service directly, since Tween::of would create one just to find nothing to
    // kill.
    auto* s = t.object().world().service<Tween>();
    return s ? s->kill(t) : 0;
}

int kill(const Component& c) {
    auto* s = c.world().service<Tween>();
    return s ? s->kill(c) : 0;
}

int killAll(const Object& o) {
    auto* s = o.world().service<Tween>();
    return s ? s->kill(o) : 0;
}

}  // namespace tween

}  // namespace hh
