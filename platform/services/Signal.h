#pragma once
// Events of the service SDKs (advertising, remote configuration): a list of handlers
// called in the order they were added. add() answers a Subscription that removes its
// handler when it is reset or destroyed, whichever of the two, the signal or the
// subscription, goes first. Handlers may add or remove handlers while being called;
// one removed during an emission is not called afterwards.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hh {

namespace detail {
struct SignalCore {
    virtual ~SignalCore() = default;
    virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SignalCore> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
    Subscription(Subscription&& o) noexcept : core_(std::move(o.core_)), id_(o.id_) { o.id_ = 0; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            core_ = std::move(o.core_);
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {  // removes the handler (nothing when the signal is gone)
        if (auto c = core_.lock(); c && id_) c->remove(id_);
        core_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !core_.expired(); }

private:
    std::weak_ptr<detail::SignalCore> core_;
    std::uint64_t id_ = 0;
};

template <class... A>
class Signal {
public:
    using Handler = std::function<void(A...)>;

    Signal() : core_(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription add(Handler h) {
        auto e = std::make_shared<Entry>(Entry{++core_->nextId, std::move(h), false});
        core_->entries.push_back(e);
        return Subscription(core_, e->id);
    }
    std::size_t listenerCount() const { return core_->entries.size(); }

    void emit(A... a) const {
        auto entries = core_->entries;  // handlers may change the list
        for (auto& e : entries)
            if (!e->removed) e->handler(a...);
    }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
        bool removed;
    };
    struct Core : detail::SignalCore {
        std::vector<std::shared_ptr<Entry>> entries;
        std::uint64_t nextId = 0;
        void remove(std::uint64_t id) override {
            std::erase_if(entries, [id](const std::shared_ptr<Entry>& e) {
                if (e->id != id) return false;
                e->removed = true;
                return true;
            });
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace hh
