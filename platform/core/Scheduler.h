#pragma once
// Delayed calls by method name and timed sequences of one world. Both run on scaled
// game time and are discarded with their component.

#include "platform/core/Sequence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Component;
struct MethodInfo;
class Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;

    // Delayed calls. A repeat interval <= 0 means once.
    void invoke(Component& target, const MethodInfo& method, float delay, float repeat = 0);
    void cancelInvoke(const Component& target, std::string_view method);
    void cancelInvoke(const Component& target);  // all of its pending calls
    bool isInvoking(const Component& target, std::string_view method) const;
    bool isInvoking(const Component& target) const;

    // Sequences.
    SequenceHandle start(Component& owner, std::string name, Sequence s);
    void stop(SequenceHandle h);
    void stop(const Component& owner, std::string_view name);  // every sequence of that name
    void stopAll(const Component& owner);
    bool isRunning(SequenceHandle h) const;

    // For the tools; reading changes nothing. Seconds of game time left in the timed
    // waits of owner's running sequences of that name, in the order they were started
    // (one not in a timed wait adds none), and until target's delayed calls of method,
    // soonest first.
    std::vector<double> waitsLeft(const Component& owner, std::string_view name) const;
    std::vector<double> invokesLeft(const Component& target, std::string_view method) const;

    void forget(const Component& c);  // its calls and sequences die with it

    // Runs the due delayed calls, then resumes the sequences whose wait is over.
    void tick();

    double now() const;
    std::int64_t frame() const;

private:
    struct Call {
        Component* target;
        const MethodInfo* method;
        double due;
        float repeat;
        std::uint64_t order;
        std::int64_t frame;  // frame it was scheduled or last run in
        bool cancelled = false;
    };
    struct Running {
        std::uint64_t id;
        std::string name;
        Component* owner;
        Sequence::Handle h;
        std::int64_t frame;  // frame of its last suspension
        bool stopped = false;
        bool running = false;
        bool dead = false;
    };

    void resume(Running& r);
    void stopOne(Running& r);
    void finishWaitersOf(std::uint64_t id);
    void compact();
    Running* find(std::uint64_t id) const;

    const Time& time_;
    std::vector<std::unique_ptr<Call>> calls_;
    std::vector<std::unique_ptr<Running>> running_;
    std::uint64_t nextId_ = 1;
    std::uint64_t callOrder_ = 0;
    int depth_ = 0;
    bool ticking_ = false;

    friend struct Sequence::promise_type;
};

}  // namespace hh
