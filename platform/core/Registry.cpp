/*
 * Looks up what classes, structs and enums have registered, and uses it to read checked values
 * from JSON and to call methods by name. Members of base classes are merged into a class when it
 * is first looked up. An event list read from JSON gets its targets later, through deferred
 * callbacks that also check the method and its argument. Invoking the list searches for the method
 * again by the same rule as that check.
 */
#include "platform/core/Registry.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace hh {

// Built on the first call, so static initialisers in other files can register in any order.
Registry& Registry::global() {
    // Lives to the end of the process and is never taken apart: exit need not free
    // every class, field and method one by one.
    static Registry& r = *new Registry;
    return r;
}

// The result points into fields, which merge can grow, so take it from a class that find has
// returned.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const FieldInfo* StructInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Base classes may register after their derived classes (static initialisation order
// across files is unspecified), so their fields are merged on first lookup.
void Registry::merge(ClassInfo& c) {
    if (c.basesMerged) return;
    // Set before the bases are visited, so a base reached by two paths is merged once. A missing
    // base is logged once for this class and not looked for again.
    c.basesMerged = true;
    for (auto b : c.bases) {
        auto it = byType_.find(b);
        if (it == byType_.end()) {
            logError("registry", "{}: base class is not registered", c.name);
            continue;
        }
        // The base is completed first, so the members of its own bases come along. Names already
        // present win: a field declared again in the derived class hides the base's, and of two
        // bases the one listed first supplies a shared name.
        merge(*it->second);
        for (auto& f : it->second->fields)
            if (!c.field(f.name)) c.fields.push_back(f);
        for (auto& m : it->second->methods)
            if (!c.method(m.name)) c.methods.push_back(m);
    }
}

const ClassInfo* Registry::find(std::string_view name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    merge(*it->second);
    return it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) {
    auto it = byType_.find(type);
    if (it == byType_.end()) return nullptr;
    merge(*it->second);
    return it->second;
}

const StructInfo* Registry::findStruct(std::type_index type) const {
    auto it = structs_.find(type);
    return it == structs_.end() ? nullptr : &it->second;
}

const std::vector<std::pair<std::string, int>>* Registry::enumNames(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::classNames() const {
    std::vector<std::string> out;
    for (auto& [n, c] : byName_) out.push_back(n);
    return out;
}

// An unregistered type gives the implementation's own type name, which differs between compilers.
std::string classNameOf(std::type_index type) {
    auto* c = Registry::global().find(type);
    return c ? c->name : std::string(type.name());
}

// The words carry their article so that they fit after "found" in a message. The default case
// takes binary and discarded values.
std::string jsonTypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

bool jsonToInteger(const json& v, long long lo, long long hi, long long& out, std::string& message) {
    auto outOfRange = [&](const std::string& found) {
        message = "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " + found;
        return false;
    };
    // Asked first because is_number_integer is also true for unsigned values, and one above 2^63 -
    // 1 does not fit the long long read there.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi)) return outOfRange(std::to_string(u));
        out = static_cast<long long>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<long long>();
        if (i < lo || i > hi) return outOfRange(std::to_string(i));
        out = i;
        return true;
    }
    // Whole floats count as integers: 3.0 gives 3, while 2.5 is refused. The 9.2e18 bound matters
    // when hi is the largest long long, which rounds up to 2^63 as a double and would let that
    // value through.
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) {
            message = "expected an integer, found " + v.dump();
            return false;
        }
        // 2^63 and beyond cannot be converted; the bounds below keep every cast defined.
        if (d < static_cast<double>(lo) || d >= 9.2e18 || d > static_cast<double>(hi)) return outOfRange(v.dump());
        out = static_cast<long long>(d);
        return true;
    }
    message = "expected an integer, found " + jsonTypeName(v);
    return false;
}

// The result stays a double for the caller to narrow; with limit at the float maximum that cast is
// in range. On failure out is left alone.
bool jsonToFloat(const json& v, double limit, double& out, std::string& message) {
    if (!v.is_number()) {
        message = "expected a number, found " + jsonTypeName(v);
        return false;
    }
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > limit) {
        message = "expected a finite number within ±" + fmt::format("{:g}", limit) + ", found " + v.dump();
        return false;
    }
    out = d;
    return true;
}

bool readFloats(const json& v, float* out, int n, LoadContext& ctx, const std::string& p) {
    if (!v.is_array() || static_cast<int>(v.size()) != n) {
        ctx.error(p, "expected a list of " + std::to_string(n) + " numbers, found " + jsonTypeName(v));
        return false;
    }
    // Values are collected here first, so a bad element leaves out untouched. The size of this
    // array limits n to 4.
    double values[4] = {};
    for (int i = 0; i < n; ++i) {
        std::string message;
        if (!jsonToFloat(v[static_cast<size_t>(i)], std::numeric_limits<float>::max(), values[i], message)) {
            ctx.error(p + "/" + std::to_string(i), message);
            return false;
        }
    }
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(values[i]);
    return true;
}

void Codec<Color>::read(const json& v, Color& o, LoadContext& c, const std::string& p) {
    if (v.is_string()) {
        if (!parseColor(v.get<std::string>(), o)) c.error(p, "not a colour: '" + v.get<std::string>() + "'");
        return;
    }
    if (v.is_array() && v.size() == 3) {
        float f[3];
        if (readFloats(v, f, 3, c, p)) o = {f[0], f[1], f[2], 1};
        return;
    }
    // Whatever is neither a string nor a list of three ends here, so the message for a wrong type
    // or length asks for 4 numbers. [1, 0, 0] was taken above, with alpha 1.
    float f[4];
    if (readFloats(v, f, 4, c, p)) o = {f[0], f[1], f[2], f[3]};
}

json Codec<Color>::write(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::Bool: return "a bool";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object path";
    }
    return "?";
}

namespace {

// The method an event binding or by-name call reaches on an object.
struct Target {
    Component* component = nullptr;
    const MethodInfo* method = nullptr;
    // Set for the object's own SetActive; component and method stay null then.
    bool setActive = false;
};

Target findTarget(Object& o, const std::string& component, const std::string& method) {
    Target t;
    if (component.empty() && method == "SetActive") {
        t.setActive = true;
        return t;
    }
    for (auto& c : o.components()) {
        Component& comp = *c;
        // typeid on the reference gives the dynamic class. Inherited methods are found through the
        // merged bases, but a given component name must be that of the class itself, not of a
        // base. The first match in component order wins.
        auto* info = Registry::global().find(typeid(comp));
        if (!info) continue;
        if (!component.empty() && info->name != component) continue;
        if (auto* m = info->method(method)) {
            t.component = c.get();
            t.method = m;
            return t;
        }
    }
    return t;
}

}  // namespace

bool callMethod(Object& target, const std::string& component, const std::string& method, const MethodArg& arg) {
    // Searched anew on each call, so components added since loading are found too.
    Target t = findTarget(target, component, method);
    if (t.setActive) {
        target.setActive(argValue<bool>(arg));
        return true;
    }
    if (!t.method) {
        logError("events", "{}: no method '{}'{}", target.path(), method,
                 component.empty() ? std::string() : " on " + component);
        return false;
    }
    t.method->call(*t.component, arg);
    return true;
}

void EventList::invoke() const {
    // Copies: a handler may change this list (a button that rebinds itself).
    auto bindingsCopy = bindings;
    auto listenersCopy = listeners_;
    // Bindings run before listeners. A binding whose target is gone or was never set is skipped
    // without a message.
    for (auto& b : bindingsCopy)
        if (auto* o = b.target.get()) callMethod(*o, b.component, b.method, b.arg);
    for (auto& l : listenersCopy) l();
}

void Codec<EventList>::read(const json& v, EventList& out, LoadContext& ctx, const std::string& p) {
    // Only the bindings are replaced; listeners added in code stay.
    out.bindings.clear();
    if (!v.is_array()) return ctx.error(p, "expected a list of event bindings, found " + jsonTypeName(v));
    // Sized once, before the loop: the deferred callbacks hold references to the elements, and
    // growing the vector would move them. For the same reason out has to stay in place until they
    // have run. A refused entry remains as a binding without a target, which invoke skips.
    out.bindings.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const json& e = v[i];
        std::string ep = p + "/" + std::to_string(i);
        if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("method") ||
            !e["method"].is_string()) {
            ctx.error(ep, "an event binding needs \"target\" and \"method\" strings");
            continue;
        }
        for (auto& [k, unused] : e.items())
            if (k != "target" && k != "method" && k != "component" && k != "arg")
                ctx.error(ep + "/" + k, "unknown field '" + k + "' of an event binding");
        EventBinding& b = out.bindings[i];
        b.method = e["method"].get<std::string>();
        if (e.contains("component")) {
            if (!e["component"].is_string()) {
                ctx.error(ep + "/component", "expected a string");
                continue;
            }
            b.component = e["component"].get<std::string>();
        }
        json arg = e.contains("arg") ? e["arg"] : json(nullptr);
        LoadContext* c = &ctx;
        // Whether the method exists depends on the target's components, so the check waits for the
        // object itself. ep and arg are copied because the loop's variables may be gone by then,
        // while ctx is held by pointer and has to outlive the callback.
        ctx.deferObject(ep + "/target", e["target"].get<std::string>(), [&b, c, ep, arg](Object& o) {
            b.target = &o;
            Target t = findTarget(o, b.component, b.method);
            // SetActive has no MethodInfo to ask, so its argument kind is given here.
            ArgKind kind = ArgKind::Bool;
            if (!t.setActive) {
                if (!t.method) {
                    c->error(ep + "/method", "method '" + b.method + "' is not registered on '" + o.path() + "'" +
                                                 (b.component.empty() ? "" : " (" + b.component + ")"));
                    return;
                }
                kind = t.method->arg;
            }
            std::string ap = ep + "/arg";
            auto wrong = [&] { c->error(ap, std::string("expected ") + argKindName(kind) + " for '" + b.method + "'"); };
            // Without an argument a method that takes one gets the caller's value (a
            // slider's) or its type's default.
            if (arg.is_null()) return;
            switch (kind) {
                case ArgKind::None: wrong(); break;
                case ArgKind::Int: {
                    long long n = 0;
                    std::string message;
                    // Stricter than jsonToInteger: 3.0 is refused here, though that function would
                    // take it. A Float argument accepts 3 and 3.5 alike.
                    if (!arg.is_number_integer()) wrong();
                    else if (jsonToInteger(arg, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n, message))
                        b.arg = static_cast<int>(n);
                    else c->error(ap, message);
                    break;
                }
                case ArgKind::Float: {
                    double d = 0;
                    std::string message;
                    if (!arg.is_number()) wrong();
                    else if (jsonToFloat(arg, std::numeric_limits<float>::max(), d, message)) b.arg = static_cast<float>(d);
                    else c->error(ap, message);
                    break;
                }
                case ArgKind::Bool:
                    if (arg.is_boolean()) b.arg = arg.get<bool>();
                    else wrong();
                    break;
                case ArgKind::String:
                    if (arg.is_string()) b.arg = arg.get<std::string>();
                    else wrong();
                    break;
                case ArgKind::Object:
                    // An object argument is itself a path, so it needs a second deferred callback;
                    // until that runs, b.arg keeps its default.
                    if (arg.is_string())
                        c->deferObject(ap, arg.get<std::string>(), [&b](Object& a) { b.arg = Ref<Object>(&a); });
                    else
                        wrong();
                    break;
            }
        });
    }
}

json Codec<EventList>::write(const EventList& e) {
    json a = json::array();
    // Listeners are plain callables without names, so only the bindings are written.
    for (auto& b : e.bindings) {
        json o{{"target", b.target ? json(b.target->path()) : json(nullptr)}, {"method", b.method}};
        if (!b.component.empty()) o["component"] = b.component;
        std::visit(
            [&](auto& v) {
                using V = std::decay_t<decltype(v)>;
                // A binding without an argument gets no "arg" key. An object that is gone becomes
                // null, which read treats as no argument.
                if constexpr (std::is_same_v<V, Ref<Object>>) o["arg"] = v ? json(v->path()) : json(nullptr);
                else if constexpr (!std::is_same_v<V, std::monostate>) o["arg"] = v;
            },
            b.arg);
        a.push_back(o);
    }
    return a;
}

}  // namespace hh
