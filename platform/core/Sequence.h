#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Enemy::catchSequence() {
//       player->CatchPlayer(1);
//       co_await seconds(0.1f);   // scaled game time; stands still at time scale 0
//       co_await nextFrame();     // the next frame, also at time scale 0
//       co_await until([&] { return done; });
//       co_await otherSequence(); // runs it under the same owner and waits for its end
//   }
//   startSequence("catch", catchSequence());
//
// Starting runs the first step at once, inside the call. A suspended sequence
// resumes at the earliest in the next frame, after the frame steps. Sequences stop
// when their owner's object is deactivated or the owner destroyed (not when the
// component is merely disabled); a stopped sequence never resumes.
//
// g++ 12 destroys the temporaries of a co_await expression twice. Keep them trivially
// destructible: a predicate for until() captures pointers (this, a raw pointer), never
// a shared_ptr, a string or a Ref by value.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

namespace hh {

class Component;
class Scheduler;

struct WaitSeconds {
    float seconds;
};
struct WaitNextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};

inline WaitSeconds seconds(float s) { return {s}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitUntil until(std::function<bool()> p) { return {std::move(p)}; }

// Names a started sequence; stays valid (and harmless) after the sequence ends.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const SequenceHandle&) const = default;

private:
    std::uint64_t id_ = 0;
};

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Ready {
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        enum class Wait { None, Seconds, Frame, Until, Other };
        Wait wait = Wait::None;
        double due = 0;
        std::function<bool()> predicate;
        std::uint64_t other = 0;
        Scheduler* scheduler = nullptr;
        Component* owner = nullptr;
        bool finished = false;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        Ready await_transform(WaitSeconds w);
        Ready await_transform(WaitNextFrame);
        Ready await_transform(WaitUntil w);
        Ready await_transform(Sequence child);
        Ready await_transform(SequenceHandle other);
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(h_); }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    Handle h_{};
    friend class Scheduler;
};

}  // namespace hh
