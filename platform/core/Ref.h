#pragma once
// Weak handles to objects and components. A Ref tests false once its target is
// destroyed or its scene unloaded, so game code can keep references freely and
// nothing dangles. Static `instance` fields of game classes are Refs too.

#include <memory>
#include <type_traits>

namespace hh {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }  // NOLINT: implicit, like a pointer
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : weak_(other.weakPtr()), target_(other.target_) {}

    // The target is kept beside the weak pointer: asking whether it lives is a plain read
    // of the count, where lock() would take and give back a share (two atomic updates).
    T* get() const { return weak_.expired() ? nullptr : target_; }  // null when gone
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !weak_.expired(); }
    bool alive() const { return !weak_.expired(); }

    void reset(T* target = nullptr) {
        if (!target) {
            weak_.reset();
            target_ = nullptr;
            return;
        }
        auto owner = target->weak_from_this().lock();
        weak_ = owner ? std::shared_ptr<T>(owner, target) : std::shared_ptr<T>();
        target_ = owner ? target : nullptr;
    }

    // Same target (both gone counts as equal).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return !alive(); }

    const std::weak_ptr<T>& weakPtr() const { return weak_; }

private:
    template <class U>
    friend class Ref;

    std::weak_ptr<T> weak_;
    T* target_ = nullptr;  // meaningful only while weak_ has not expired
};

}  // namespace hh
