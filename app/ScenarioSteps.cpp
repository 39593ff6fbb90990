// The scenario runner's built-in steps: input, calls, fields, placement, time scale,
// and the expectations on fields, positions, activity, the store, the time scale and
// the active scene; the services add theirs from ServiceSteps.h.

#include "app/ScenarioRunner.h"
#include "app/ScriptInput.h"

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/services/ServiceSteps.h"
#include "platform/store/Store.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace hh::app {

using nlohmann::json;

namespace {

// Checked per component and inclusive: a "move" to [0, 2000000, 0] is refused before the transform
// is touched, while exactly 1e6 passes.
constexpr double kMaxCoordinate = 1e6;  // positions and angles a step may set
constexpr double kMaxInput = 1e6;       // axis values
constexpr double kMaxTimeScale = 100;

// Numbers compare within a tolerance; everything else exactly.
bool sameValue(const json& a, const json& b, double tolerance) {
    // Both sides meet as doubles, so 3 matches 3.0. The bound is absolute and inclusive, and a NaN
    // on either side never matches because the comparison is then false.
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= tolerance;
    // Lists match element by element at any nesting: [1, 2, 3] matches [1.00005, 2, 3] at 1e-4.
    // Lists of unequal length fall through to the exact comparison, which finds them different.
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i], tolerance)) return false;
        return true;
    }
    // Numbers inside an object are compared exactly here, whatever the tolerance.
    return a == b;
}

// Reads field values given by a script, resolving object paths at once.
class ImmediateContext : public LoadContext {
public:
    explicit ImmediateContext(World& w) : world(w) {}
    // Faults are collected, not thrown, so one read can report several places joined by "; ".
    // Callers must look at errors after the read; they take an empty string as success.
    void error(const std::string& pointer, const std::string& message) override {
        errors += (errors.empty() ? "" : "; ") + (pointer.empty() ? message : pointer + ": " + message);
    }
    // Nothing is put off here: the path is looked up and assign runs before this returns, so the
    // object must exist when the step runs. Otherwise assign is not called and the fault goes to
    // errors.
    void deferObject(const std::string& pointer, const std::string& path, std::function<void(Object&)> assign) override {
        if (Object* o = findObject(world, path)) assign(*o);
        else error(pointer, "no object '" + path + "'");
    }
    Assets* assets() override { return &world.assets(); }
    World& world;
    std::string errors;
};

// Answers nothing on success, so callers can write "if (auto e = ...) return e" and then use out
// without a null test.
std::optional<std::string> needObject(World& w, const json& step, Object*& out) {
    if (!step.contains("object") || !step["object"].is_string()) return "the step needs an \"object\" path";
    out = findObject(w, step["object"].get<std::string>());
    if (!out) return "no object '" + step["object"].get<std::string>() + "'";
    return std::nullopt;
}

// The object is resolved first, so a wrong path is reported before a wrong class. out is usable
// only when nothing is answered.
std::optional<std::string> needComponent(World& w, const json& step, Component*& out) {
    Object* o = nullptr;
    if (auto e = needObject(w, step, o)) return e;
    if (!step.contains("component") || !step["component"].is_string()) return "the step needs a \"component\" class";
    out = findComponent(*o, step["component"].get<std::string>());
    if (!out) return "'" + o->path() + "' has no " + step["component"].get<std::string>();
    return std::nullopt;
}

// Here the return value is the result, so the reason for a null travels through error instead.
// Callers must test the pointer before using it.
const FieldInfo* fieldOf(Component& c, const json& step, std::string& error) {
    auto* info = c.classInfo();
    if (!step.contains("field") || !step["field"].is_string()) {
        error = "the step needs a \"field\" name";
        return nullptr;
    }
    // A component without class info is reported in the same way as an unknown field name.
    const FieldInfo* f = info ? info->field(step["field"].get<std::string>()) : nullptr;
    if (!f) error = c.typeName() + " has no field '" + step["field"].get<std::string>() + "'";
    return f;
}

// Compares a found value with the step's "equals", "near" (with "tolerance"),
// "greaterThan" or "lessThan".
std::optional<std::string> compare(const std::string& what, const json& found, const json& step) {
    // tol serves "equals" and nearTol serves "near"; a given "tolerance" replaces both. So "near":
    // 5 accepts 5.08, but with "tolerance": 0.01 it does not.
    double tol = 1e-4, nearTol = 0.1;
    double above = 0, below = 0;
    if (auto e = optNumber(step, "tolerance", tol, 0, DBL_MAX)) return e;
    if (step.contains("tolerance")) nearTol = tol;
    if (auto e = optNumber(step, "greaterThan", above, -DBL_MAX, DBL_MAX)) return e;
    if (auto e = optNumber(step, "lessThan", below, -DBL_MAX, DBL_MAX)) return e;
    // The conditions add up, and the first that fails is reported. "greaterThan": 1 with
    // "lessThan": 3 accepts 2 and refuses 1 and 3, as these two are strict and use no tolerance.
    if (step.contains("equals") && !sameValue(found, step["equals"], tol))
        return what + ": expected " + jsonText(step["equals"]) + ", found " + jsonText(found);
    if (step.contains("near") && !sameValue(found, step["near"], nearTol))
        return what + ": expected near " + jsonText(step["near"]) + " (within " + json(nearTol).dump() + "), found " +
               jsonText(found);
    // The negated test also fails a found value that is a text, a list, null or NaN, instead of
    // letting it pass or throw.
    if (step.contains("greaterThan") && !(found.is_number() && found.get<double>() > above))
        return what + ": expected more than " + jsonText(step["greaterThan"]) + ", found " + jsonText(found);
    if (step.contains("lessThan") && !(found.is_number() && found.get<double>() < below))
        return what + ": expected less than " + jsonText(step["lessThan"]) + ", found " + jsonText(found);
    // With none of the comparison keys there is nothing to fail. "scene" relies on this when a
    // step gives only "buildIndex".
    return std::nullopt;
}

// Turns the script's JSON value into the kind of argument the method declares. When error is set,
// the returned value is only a placeholder and must not be passed on.
MethodArg argFor(World& w, ArgKind kind, const json& v, std::string& error) {
    switch (kind) {
        // A method without a parameter ignores any "arg" the step carries.
        case ArgKind::None: return {};
        case ArgKind::Int:
            // 3.0 is a float to the JSON library, so it is refused for an integer parameter
            // instead of being rounded.
            if (v.is_number_integer()) {
                long long n = 0;
                // The value is wrapped in a one-field object to reuse optInt's range check and
                // message. It refuses 2147483648, which the cast to int below could not hold.
                if (auto e = optInt(json{{"arg", v}}, "arg", n, INT_MIN, INT_MAX)) error = *e;
                return static_cast<int>(n);
            }
            break;
        case ArgKind::Float:
            if (v.is_number()) {
                double d = 0;
                // Integers are welcome here too. The range keeps the cast to float defined: 1e39
                // fits a double but not a float.
                if (auto e = optNumber(json{{"arg", v}}, "arg", d, -FLT_MAX, FLT_MAX)) error = *e;
                return static_cast<float>(d);
            }
            break;
        case ArgKind::Bool:
            if (v.is_boolean()) return v.get<bool>();
            break;
        case ArgKind::String:
            if (v.is_string()) return v.get<std::string>();
            break;
        case ArgKind::Object:
            // Null gives an empty reference. Since "call" passes null for an absent "arg", leaving
            // it out means "no object" here, while the number, bool and string kinds refuse it.
            if (v.is_null()) return Ref<Object>();
            if (v.is_string()) {
                if (Object* o = findObject(w, v.get<std::string>())) return Ref<Object>(o);
                error = "no object '" + v.get<std::string>() + "'";
                return {};
            }
            break;
    }
    // Reached only through the breaks above, when the JSON type does not fit the declared kind.
    error = std::string("the method takes ") + argKindName(kind);
    return {};
}

// Initialising this constant runs the lambda, which registers the steps as a side effect; the
// value itself is not read. It runs during static initialisation, so the registrars' storage must
// be usable by then.
[[maybe_unused]] const bool kBuiltins = [] {
    using R = std::optional<std::string>;
    ScenarioRunner::addAction("press", [](World& w, const json& s) -> R {
        if (!s.contains("button") || !s["button"].is_string()) return "\"press\" needs a \"button\"";
        Input::of(w).pressButton(s["button"].get<std::string>());
        return std::nullopt;
    });
    ScenarioRunner::addAction("hold", [](World& w, const json& s) -> R {
        if (!s.contains("button") || !s["button"].is_string()) return "\"hold\" needs a \"button\"";
        // "held" may be left out and then means true; a later step with "held": false lets the
        // button go.
        bool held = true;
        if (auto e = optFlag(s, "held", held)) return e;
        Input::of(w).setButtonHeld(s["button"].get<std::string>(), held);
        return std::nullopt;
    });
    ScenarioRunner::addAction("axis", [](World& w, const json& s) -> R {
        // optNumber accepts an absent field, so presence is tested here. Without this, a step
        // lacking "value" would quietly set the axis to 0.
        if (!s.contains("name") || !s["name"].is_string() || !s.contains("value"))
            return "\"axis\" needs a \"name\" and a numeric \"value\"";
        double value = 0;
        if (auto e = optNumber(s, "value", value, -kMaxInput, kMaxInput)) return e;
        Input::of(w).setAxis(s["name"].get<std::string>(), static_cast<float>(value));
        return std::nullopt;
    });
    // Takes no fields: unlike "hold" with "held": false, which names one button, this clears the
    // world's input as a whole.
    ScenarioRunner::addAction("release", [](World& w, const json&) -> R {
        Input::of(w).clear();
        return std::nullopt;
    });
    ScenarioRunner::addAction("call", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        std::string method, cls;
        if (!s.contains("method")) return "\"call\" needs a \"method\"";
        if (auto e = optText(s, "method", method)) return e;
        if (auto e = optText(s, "component", cls)) return e;
        // The first component, in the object's order, whose class has the method is called, and
        // only that one. If two components share a method name, "component" is needed to reach the
        // second.
        for (auto& c : o->components()) {
            auto* info = c->classInfo();
            if (!info || (!cls.empty() && info->name != cls)) continue;
            if (auto* m = info->method(method)) {
                std::string error;
                MethodArg arg = argFor(w, m->arg, s.contains("arg") ? s["arg"] : json(nullptr), error);
                // A bad argument ends the step before the method runs; later components are not
                // tried.
                if (!error.empty()) return "call " + method + ": " + error;
                m->call(*c, arg);
                return std::nullopt;
            }
        }
        return "'" + o->path() + "' has no method '" + method + "'" + (cls.empty() ? "" : " on " + cls);
    });
    ScenarioRunner::addAction("set", [](World& w, const json& s) -> R {
        Component* c = nullptr;
        if (auto e = needComponent(w, s, c)) return e;
        std::string error;
        const FieldInfo* f = fieldOf(*c, s, error);
        if (!f) return error;
        if (!s.contains("value")) return "\"set\" needs a \"value\"";
        ImmediateContext ctx(w);
        // The field is read through an untyped pointer, so f must describe c's own class; fieldOf
        // ensures that by taking it from c's class info. Faults surface only through ctx.
        f->read(static_cast<void*>(c), s["value"], ctx, "/value");
        if (!ctx.errors.empty()) return "set " + f->name + ": " + ctx.errors;
        return std::nullopt;
    });
    ScenarioRunner::addAction("move", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        // This also proves that the key exists, which the const operator[] below requires.
        if (auto e = checkVec3(s, "position", kMaxCoordinate)) return e;
        Vec3 p;
        ImmediateContext ctx(w);
        Codec<Vec3>::read(s["position"], p, ctx, "/position");
        // The object is moved only after the whole vector was read, so a bad step leaves it where
        // it was.
        if (!ctx.errors.empty()) return "move: " + ctx.errors;
        o->transform().setPosition(p);
        return std::nullopt;
    });
    ScenarioRunner::addAction("turn", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        // Angles share the coordinate bound and are not limited to one turn: -90 and 720 both
        // pass.
        if (auto bad = checkVec3(s, "rotation", kMaxCoordinate)) return bad;
        Vec3 e{0, 0, 0};
        ImmediateContext ctx(w);
        Codec<Vec3>::read(s["rotation"], e, ctx, "/rotation");
        if (!ctx.errors.empty()) return "turn: " + ctx.errors;
        o->transform().setEulerAngles(e);
        return std::nullopt;
    });
    // One body serves both names. on is captured by value because the loop variable is gone by the
    // time a handler runs.
    for (bool on : {true, false})
        ScenarioRunner::addAction(on ? "activate" : "deactivate", [on](World& w, const json& s) -> R {
            Object* o = nullptr;
            if (auto e = needObject(w, s, o)) return e;
            o->setActive(on);
            return std::nullopt;
        });
    ScenarioRunner::addAction("timeScale", [](World& w, const json& s) -> R {
        if (!s.contains("value")) return "\"timeScale\" needs a numeric \"value\"";
        double value = 1;
        // 0 is allowed, a negative scale is not, and 100 is the last value accepted.
        if (auto e = optNumber(s, "value", value, 0, kMaxTimeScale)) return e;
        w.time().setTimeScale(static_cast<float>(value));
        return std::nullopt;
    });

    ScenarioRunner::addAction("sandboxAds", sandboxAdsStep);
    ScenarioRunner::addAction("reachability", reachabilityStep);
    ScenarioRunner::addAction("remoteConfig", remoteConfigStep);
    ScenarioRunner::addExpectation("toast", toastExpectation);
    ScenarioRunner::addExpectation("adImpressions", adImpressionsExpectation);

    ScenarioRunner::addExpectation("field", [](World& w, const json& s) -> R {
        Component* c = nullptr;
        if (auto e = needComponent(w, s, c)) return e;
        std::string error;
        const FieldInfo* f = fieldOf(*c, s, error);
        if (!f) return error;
        // As JSON, the field has the same form as the script's value, so one comparison serves the
        // different field types. A float 0.1 widens to about 0.1000000015, which the default
        // tolerance absorbs.
        return compare(c->object().path() + " " + c->typeName() + "." + f->name, f->write(static_cast<const void*>(c)), s);
    });
    ScenarioRunner::addExpectation("position", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        Vec3 p = o->transform().position();
        // As a list, the tolerance applies per axis, not to the distance: near [0, 1, 0] within
        // 0.1 accepts [0.09, 1, 0.09]. "greaterThan" and "lessThan" fail on it, since a list is
        // not a number.
        return compare(o->path() + " position", json::array({p.x, p.y, p.z}), s);
    });
    // How far an object stands from another on the ground plane (heights ignored, as walkTo
    // does); "to" may list several paths, and then the nearest of them counts.
    ScenarioRunner::addExpectation("distance", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        // A single path becomes a list of one, so the loop below serves both forms. An absent "to"
        // becomes null and is refused next.
        const json to = s.contains("to") && s["to"].is_string() ? json::array({s["to"]}) : s.value("to", json());
        if (!to.is_array() || to.empty()) return "\"distance\" needs a \"to\" path or a list of paths";
        const Vec3 a = o->transform().position();
        double nearest = 0;
        std::string name;
        for (const json& path : to) {
            if (!path.is_string()) return "\"to\" must hold paths, found " + jsonTypeName(path);
            Object* other = findObject(w, path.get<std::string>());
            // One missing path fails the step, even if another listed object is close enough.
            if (!other) return "no object '" + path.get<std::string>() + "'";
            const Vec3 b = other->transform().position();
            // From (0, 5, 0) to (3, 0, 4) this gives 5, as y is left out.
            const double d = std::hypot(a.x - b.x, a.z - b.z);
            // The empty name marks the first path, so the initial 0 is not taken for a distance.
            // Distances 7, 3 and 5 leave 3.
            if (name.empty() || d < nearest) nearest = d, name = other->path();
        }
        return compare(o->path() + " distance to " + name, nearest, s);
    });
    ScenarioRunner::addExpectation("active", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        // A missing object fails the step even when false is expected; "exists" is the step for
        // that case.
        if (auto e = needObject(w, s, o)) return e;
        bool inHierarchy = false;
        if (auto e = optFlag(s, "inHierarchy", inHierarchy)) return e;
        return compare(o->path() + (inHierarchy ? " active in hierarchy" : " active"),
                       inHierarchy ? o->activeInHierarchy() : o->activeSelf(), s);
    });
    ScenarioRunner::addExpectation("exists", [](World& w, const json& s) -> R {
        std::string path;
        if (auto e = optText(s, "object", path)) return e;
        // The lookup goes round needObject because a missing object is an answer here, not a
        // fault: "equals": false passes when nothing is found.
        return compare("object '" + path + "' exists", findObject(w, path) != nullptr, s);
    });
    ScenarioRunner::addExpectation("store", [](World& w, const json& s) -> R {
        if (!s.contains("key") || !s["key"].is_string()) return "\"store\" needs a \"key\"";
        std::string key = s["key"].get<std::string>();
        Store& store = Store::of(w);
        // Without a "default", an absent key fails at once, so a fallback value cannot be mistaken
        // for a stored one.
        if (!store.hasKey(key) && !s.contains("default")) return "store key '" + key + "' is absent";
        // The expected value says which kind of value is read; "default" must be of that kind.
        json want = s.contains("equals") ? s["equals"] : s.contains("near") ? s["near"] : json();
        json found;
        // "3" reads a string, 3 an integer and 3.0 a float. When both are given, "equals" decides
        // before "near".
        if (want.is_string()) {
            std::string def;
            if (auto e = optText(s, "default", def)) return e;
            found = store.getString(key, def);
        } else if (want.is_number_integer()) {
            long long def = 0;
            if (auto e = optInt(s, "default", def, INT_MIN, INT_MAX)) return e;
            found = store.getInt(key, static_cast<int>(def));
        } else if (want.is_number() || want.is_null()) {
            // A step with only "greaterThan" or "lessThan" also comes here, since want is then
            // null.
            double def = 0;
            if (auto e = optNumber(s, "default", def, -FLT_MAX, FLT_MAX)) return e;
            found = store.getFloat(key, static_cast<float>(def));
        } else {
            return "\"store\" compares with a text or a number, found " + jsonTypeName(want);
        }
        return compare("store '" + key + "'", found, s);
    });
    // Answered by the runner itself from its capture of the engine log (see check()).
    ScenarioRunner::addExpectation("log", [](World&, const json&) -> R { return std::nullopt; });
    ScenarioRunner::addExpectation("timeScale", [](World& w, const json& s) -> R {
        return compare("time scale", w.time().timeScale(), s);
    });
    // What the game asks of the pointer: locked for looking, or free for clicking.
    ScenarioRunner::addExpectation("pointerLocked", [](World& w, const json& s) -> R {
        return compare("pointer locked", Input::of(w).pointerLocked(), s);
    });
    ScenarioRunner::addExpectation("scene", [](World& w, const json& s) -> R {
        Scene* active = w.scenes().activeScene();
        // With no active scene the found value is null, which a script can expect with "equals":
        // null.
        json found = active ? json(active->name()) : json(nullptr);
        if (s.contains("buildIndex")) {
            json index = w.scenes().activeBuildIndex();
            if (index != s["buildIndex"]) return "active build index: expected " + jsonText(s["buildIndex"]) + ", found " + jsonText(index);
        }
        return compare("active scene", found, s);
    });
    return true;
}();

}  // namespace

}  // namespace hh::app
