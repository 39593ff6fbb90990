#pragma once
// Event lists set in scenes (button clicks, scene events): each binding calls a
// registered method by name on a target object, with an optional argument. Code may
// add plain listeners as well.

#include "platform/core/Ref.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace hh {

class Object;
class Component;

enum class ArgKind { None, Int, Float, Bool, String, Object };
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;

// A by-name method of a registered class.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

template <class A>
constexpr ArgKind argKindOf() {
    if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<A, Object*> || std::is_same_v<A, Ref<Object>>) return ArgKind::Object;
    else static_assert(sizeof(A) == 0, "unsupported method argument type");
}

// The argument converted to the method's parameter type (a default value when absent).
template <class A>
A argValue(const MethodArg& a) {
    if constexpr (std::is_same_v<A, Object*>) {
        auto* r = std::get_if<Ref<Object>>(&a);
        return r ? r->get() : nullptr;
    } else if constexpr (std::is_same_v<A, float>) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
        auto* f = std::get_if<float>(&a);
        return f ? *f : 0.0f;
    } else {
        auto* v = std::get_if<A>(&a);
        return v ? *v : A{};
    }
}

const char* argKindName(ArgKind k);

struct EventBinding {
    Ref<Object> target;
    std::string component;  // class name; empty: the first component that has the method
    std::string method;
    MethodArg arg;
};

class EventList {
public:
    std::vector<EventBinding> bindings;

    void invoke() const;  // bindings in order, then listeners; gone targets are skipped
    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    bool empty() const { return bindings.empty() && listeners_.empty(); }

private:
    std::vector<std::function<void()>> listeners_;
};

// Calls a registered method by name on an object: on the component of that class, or
// the first that has the method; "SetActive" reaches the object itself. False (and a
// log line) when nothing has that method.
bool callMethod(Object& target, const std::string& component, const std::string& method, const MethodArg& arg);

}  // namespace hh
