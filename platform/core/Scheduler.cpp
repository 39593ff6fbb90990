/*
 * Runs delayed calls and coroutine sequences against game time. A co_await in a sequence goes
 * through await_transform(), which notes in the promise what is waited for and suspends; tick()
 * runs the due calls, then reads those notes and resumes the sequences whose wait is over. Code
 * run from here may start, stop or cancel entries while the lists are walked, so entries are first
 * marked, and compact() erases them once no tick or sequence step is under way.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <exception>

namespace hh {

// A wait is over when game time reaches its end; the small slack absorbs the rounding
// of summed float frame steps (2 s at 1/60 s per frame is 120 frames, not 121).
constexpr double kTimeSlack = 1e-6;

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    // Only a sequence that was never started still holds a frame here; start() empties those it
    // takes.
    if (h_) h_.destroy();
}

void Sequence::promise_type::unhandled_exception() {
    // Rethrowing gets at the exception's type. As nothing leaves this function, the coroutine goes
    // on to final_suspend(), so a failed sequence counts as finished and its waiters resume.
    try {
        throw;
    } catch (const std::exception& e) {
        logError("sequence", "a sequence ended with an exception: {}", e.what());
    } catch (...) {
        logError("sequence", "a sequence ended with an exception");
    }
}

Sequence::Ready Sequence::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::Seconds;
    due = scheduler->now() + static_cast<double>(w.seconds);
    return {false};
}

Sequence::Ready Sequence::promise_type::await_transform(WaitNextFrame) {
    wait = Wait::Frame;
    return {false};
}

Sequence::Ready Sequence::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    predicate = std::move(w.predicate);
    return {false};
}

Sequence::Ready Sequence::promise_type::await_transform(Sequence child) {
    // The child runs its first step inside start(). An empty Sequence yields handle 0, which is
    // not running either, so the parent goes on without suspending.
    SequenceHandle h = scheduler->start(*owner, {}, std::move(child));
    if (!scheduler->isRunning(h)) return {true};  // ended within its first step
    wait = Wait::Other;
    other = h.id();
    return {false};
}

Sequence::Ready Sequence::promise_type::await_transform(SequenceHandle h) {
    if (!scheduler->isRunning(h)) return {true};
    wait = Wait::Other;
    other = h.id();
    return {false};
}

Scheduler::~Scheduler() {
    for (auto& r : running_)
        if (!r->dead) r->h.destroy();
}

double Scheduler::now() const { return time_.preciseTime(); }
std::int64_t Scheduler::frame() const { return time_.frameCount(); }

void Scheduler::invoke(Component& target, const MethodInfo& method, float delay, float repeat) {
    // A negative delay counts as 0. The frame number is kept so that a call made during a frame
    // does not run before the next frame's tick.
    calls_.push_back(std::make_unique<Call>(
        Call{&target, &method, now() + std::max(0.0f, delay), repeat, callOrder_++, frame()}));
}

void Scheduler::cancelInvoke(const Component& target, std::string_view method) {
    for (auto& c : calls_)
        if (c->target == &target && c->method->name == method) c->cancelled = true;
    compact();
}

void Scheduler::cancelInvoke(const Component& target) {
    for (auto& c : calls_)
        if (c->target == &target) c->cancelled = true;
    compact();
}

bool Scheduler::isInvoking(const Component& target, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](auto& c) {
        return !c->cancelled && c->target == &target && c->method->name == method;
    });
}

bool Scheduler::isInvoking(const Component& target) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](auto& c) { return !c->cancelled && c->target == &target; });
}

Scheduler::Running* Scheduler::find(std::uint64_t id) const {
    for (auto& r : running_)
        if (r->id == id) return r.get();
    return nullptr;
}

SequenceHandle Scheduler::start(Component& owner, std::string name, Sequence s) {
    if (!s.valid()) return {};
    auto h = s.release();
    // Set before the first resume, because a co_await in the first step already uses both.
    h.promise().scheduler = this;
    h.promise().owner = &owner;
    auto id = nextId_++;
    running_.push_back(std::make_unique<Running>(Running{id, std::move(name), &owner, h, frame()}));
    // The entry lives behind a unique_ptr, so it stays put when the first step starts more
    // sequences and running_ grows.
    Running* r = running_.back().get();
    resume(*r);
    return SequenceHandle(id);
}

void Scheduler::resume(Running& r) {
    r.running = true;
    ++depth_;
    r.h.resume();
    --depth_;
    r.running = false;
    // Marks this frame as used up, so that the loop in tick() leaves the sequence alone until the
    // next one.
    r.frame = frame();
    if (r.h.promise().finished || r.stopped) {
        r.h.destroy();
        r.dead = true;
        // Waiters of a stopped sequence are not resumed from here; tick() finds out by itself that
        // the other one is gone.
        if (!r.stopped) finishWaitersOf(r.id);
        r.stopped = true;
    }
}

// A sequence waiting for another resumes in the same frame the other one ends.
void Scheduler::finishWaitersOf(std::uint64_t id) {
    for (size_t i = 0; i < running_.size(); ++i) {
        Running& w = *running_[i];
        if (w.dead || w.stopped || w.running) continue;
        auto& p = w.h.promise();
        if (p.wait == Sequence::promise_type::Wait::Other && p.other == id) {
            p.wait = Sequence::promise_type::Wait::None;
            resume(w);
        }
    }
}

void Scheduler::stopOne(Running& r) {
    if (r.dead) return;
    r.stopped = true;
    if (!r.running) {  // a running one is destroyed when it suspends
        r.h.destroy();
        r.dead = true;
    }
}

void Scheduler::stop(SequenceHandle h) {
    // A handle of an ended sequence, or an empty one, does no harm: ids count up from 1 and are
    // not reused.
    if (Running* r = find(h.id())) stopOne(*r);
    compact();
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    for (auto& r : running_)
        if (r->owner == &owner && r->name == name) stopOne(*r);
    compact();
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& r : running_)
        if (r->owner == &owner) stopOne(*r);
    compact();
}

bool Scheduler::isRunning(SequenceHandle h) const {
    Running* r = find(h.id());
    return r && !r->dead && !r->stopped;
}

std::vector<double> Scheduler::waitsLeft(const Component& owner, std::string_view name) const {
    std::vector<double> out;
    const double t = now();
    for (auto& r : running_) {
        if (r->dead || r->stopped || r->owner != &owner || r->name != name) continue;
        const auto& p = r->h.promise();
        // A sequence due at 12 gives 0.5 at time 11.5; one overdue but not yet resumed gives 0.
        if (p.wait == Sequence::promise_type::Wait::Seconds) out.push_back(std::max(0.0, p.due - t));
    }
    return out;
}

std::vector<double> Scheduler::invokesLeft(const Component& target, std::string_view method) const {
    std::vector<double> out;
    const double t = now();
    for (auto& c : calls_)
        if (!c->cancelled && c->target == &target && c->method->name == method) out.push_back(std::max(0.0, c->due - t));
    std::sort(out.begin(), out.end());
    return out;
}

void Scheduler::forget(const Component& c) {
    cancelInvoke(c);
    stopAll(c);
}

void Scheduler::compact() {
    if (depth_ > 0 || ticking_) return;
    std::erase_if(calls_, [](auto& c) { return c->cancelled; });
    std::erase_if(running_, [](auto& r) { return r->dead; });
}

void Scheduler::tick() {
    ticking_ = true;
    const double t = now();
    const std::int64_t f = frame();

    // Delayed calls made before this frame's tick that are due, earliest first.
    std::vector<Call*> due;
    for (auto& c : calls_)
        if (!c->cancelled && c->frame < f && c->due <= t + kTimeSlack) due.push_back(c.get());
    std::sort(due.begin(), due.end(), [](Call* a, Call* b) { return a->due != b->due ? a->due < b->due : a->order < b->order; });
    for (Call* c : due) {
        if (c->cancelled) continue;  // cancelled by an earlier call of this tick
        if (c->repeat > 0) {
            // Counts on from the planned time, not from now, so the rhythm does not drift: due at
            // 1.0 with repeat 0.5 and run at 1.02, it is next due at 1.5. After a long frame it
            // catches up by one call per frame.
            c->due += c->repeat;
            c->frame = f;
        } else {
            // Marked before the call, so the method sees itself as no longer pending and can
            // schedule itself anew.
            c->cancelled = true;
        }
        c->method->call(*c->target, MethodArg{});
    }

    // Sequences, in the order they were started.
    using Wait = Sequence::promise_type::Wait;
    for (size_t i = 0; i < running_.size(); ++i) {
        Running& r = *running_[i];
        // Sequences started during this loop are appended and reached by it, but their frame is
        // already f, so they wait for the next one.
        if (r.dead || r.stopped || r.running || r.frame >= f) continue;
        auto& p = r.h.promise();
        bool ready = false;
        switch (p.wait) {
            case Wait::None: ready = true; break;
            case Wait::Seconds: ready = t + kTimeSlack >= p.due; break;
            case Wait::Frame: ready = true; break;
            case Wait::Until: ready = !p.predicate || p.predicate(); break;
            // Also catches a sequence that was stopped, whose waiters resume() does not wake.
            case Wait::Other: ready = !isRunning(SequenceHandle(p.other)); break;
        }
        if (ready) {
            // Cleared first, since the resumed step may set its next wait.
            p.wait = Wait::None;
            resume(r);
        }
    }
    ticking_ = false;
    compact();
}

}  // namespace hh
