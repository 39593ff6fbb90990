#include "app/ScenarioRunner.h"

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/services/ServiceSteps.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

namespace hh::app {

using nlohmann::json;

namespace {

std::map<std::string, ScenarioRunner::Handler>& actions() {
    static std::map<std::string, ScenarioRunner::Handler> m;
    return m;
}
std::map<std::string, ScenarioRunner::Handler>& expectations() {
    static std::map<std::string, ScenarioRunner::Handler> m;
    return m;
}

std::string str(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Numbers compare within a tolerance; everything else exactly.
bool sameValue(const json& a, const json& b, double tolerance) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= tolerance;
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i], tolerance)) return false;
        return true;
    }
    return a == b;
}

// Reads field values given by a script, resolving object paths at once.
class ImmediateContext : public LoadContext {
public:
    explicit ImmediateContext(World& w) : world(w) {}
    void error(const std::string& pointer, const std::string& message) override {
        errors += (errors.empty() ? "" : "; ") + (pointer.empty() ? message : pointer + ": " + message);
    }
    void deferObject(const std::string& pointer, const std::string& path, std::function<void(Object&)> assign) override {
        if (Object* o = findObject(world, path)) assign(*o);
        else error(pointer, "no object '" + path + "'");
    }
    Assets* assets() override { return &world.assets(); }
    World& world;
    std::string errors;
};

std::optional<std::string> needObject(World& w, const json& step, Object*& out) {
    if (!step.contains("object") || !step["object"].is_string()) return "the step needs an \"object\" path";
    out = findObject(w, step["object"].get<std::string>());
    if (!out) return "no object '" + step["object"].get<std::string>() + "'";
    return std::nullopt;
}

std::optional<std::string> needComponent(World& w, const json& step, Component*& out) {
    Object* o = nullptr;
    if (auto e = needObject(w, step, o)) return e;
    if (!step.contains("component") || !step["component"].is_string()) return "the step needs a \"component\" class";
    out = findComponent(*o, step["component"].get<std::string>());
    if (!out) return "'" + o->path() + "' has no " + step["component"].get<std::string>();
    return std::nullopt;
}

const FieldInfo* fieldOf(Component& c, const json& step, std::string& error) {
    auto* info = c.classInfo();
    if (!step.contains("field") || !step["field"].is_string()) {
        error = "the step needs a \"field\" name";
        return nullptr;
    }
    const FieldInfo* f = info ? info->field(step["field"].get<std::string>()) : nullptr;
    if (!f) error = c.typeName() + " has no field '" + step["field"].get<std::string>() + "'";
    return f;
}

// Compares a found value with the step's "equals", "near" (with "tolerance"),
// "greaterThan" or "lessThan".
std::optional<std::string> compare(const std::string& what, const json& found, const json& step) {
    double tol = step.value("tolerance", 1e-4);
    if (step.contains("equals") && !sameValue(found, step["equals"], tol))
        return what + ": expected " + str(step["equals"]) + ", found " + str(found);
    if (step.contains("near") && !sameValue(found, step["near"], step.value("tolerance", 0.1)))
        return what + ": expected near " + str(step["near"]) + " (within " + std::to_string(step.value("tolerance", 0.1)) +
               "), found " + str(found);
    if (step.contains("greaterThan") && !(found.is_number() && found.get<double>() > step["greaterThan"].get<double>()))
        return what + ": expected more than " + str(step["greaterThan"]) + ", found " + str(found);
    if (step.contains("lessThan") && !(found.is_number() && found.get<double>() < step["lessThan"].get<double>()))
        return what + ": expected less than " + str(step["lessThan"]) + ", found " + str(found);
    return std::nullopt;
}

MethodArg argFor(World& w, ArgKind kind, const json& v, std::string& error) {
    switch (kind) {
        case ArgKind::None: return {};
        case ArgKind::Int:
            if (v.is_number_integer()) return v.get<int>();
            break;
        case ArgKind::Float:
            if (v.is_number()) return v.get<float>();
            break;
        case ArgKind::Bool:
            if (v.is_boolean()) return v.get<bool>();
            break;
        case ArgKind::String:
            if (v.is_string()) return v.get<std::string>();
            break;
        case ArgKind::Object:
            if (v.is_null()) return Ref<Object>();
            if (v.is_string()) {
                if (Object* o = findObject(w, v.get<std::string>())) return Ref<Object>(o);
                error = "no object '" + v.get<std::string>() + "'";
                return {};
            }
            break;
    }
    error = std::string("the method takes ") + argKindName(kind);
    return {};
}

[[maybe_unused]] const bool kBuiltins = [] {
    using R = std::optional<std::string>;
    ScenarioRunner::addAction("press", [](World& w, const json& s) -> R {
        if (!s.contains("button") || !s["button"].is_string()) return "\"press\" needs a \"button\"";
        Input::of(w).pressButton(s["button"].get<std::string>());
        return std::nullopt;
    });
    ScenarioRunner::addAction("hold", [](World& w, const json& s) -> R {
        if (!s.contains("button") || !s["button"].is_string()) return "\"hold\" needs a \"button\"";
        Input::of(w).setButtonHeld(s["button"].get<std::string>(), s.value("held", true));
        return std::nullopt;
    });
    ScenarioRunner::addAction("axis", [](World& w, const json& s) -> R {
        if (!s.contains("name") || !s["name"].is_string() || !s.contains("value") || !s["value"].is_number())
            return "\"axis\" needs a \"name\" and a numeric \"value\"";
        Input::of(w).setAxis(s["name"].get<std::string>(), s["value"].get<float>());
        return std::nullopt;
    });
    ScenarioRunner::addAction("release", [](World& w, const json&) -> R {
        Input::of(w).clear();
        return std::nullopt;
    });
    ScenarioRunner::addAction("call", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        std::string method = s.value("method", "");
        std::string cls = s.value("component", "");
        for (auto& c : o->components()) {
            auto* info = c->classInfo();
            if (!info || (!cls.empty() && info->name != cls)) continue;
            if (auto* m = info->method(method)) {
                std::string error;
                MethodArg arg = argFor(w, m->arg, s.contains("arg") ? s["arg"] : json(nullptr), error);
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
        f->read(static_cast<void*>(c), s["value"], ctx, "/value");
        if (!ctx.errors.empty()) return "set " + f->name + ": " + ctx.errors;
        return std::nullopt;
    });
    ScenarioRunner::addAction("move", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        Vec3 p;
        ImmediateContext ctx(w);
        Codec<Vec3>::read(s.value("position", json()), p, ctx, "/position");
        if (!ctx.errors.empty()) return "move: " + ctx.errors;
        o->transform().setPosition(p);
        return std::nullopt;
    });
    ScenarioRunner::addAction("turn", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        Vec3 e{0, 0, 0};
        ImmediateContext ctx(w);
        Codec<Vec3>::read(s.value("rotation", json()), e, ctx, "/rotation");
        if (!ctx.errors.empty()) return "turn: " + ctx.errors;
        o->transform().setEulerAngles(e);
        return std::nullopt;
    });
    for (bool on : {true, false})
        ScenarioRunner::addAction(on ? "activate" : "deactivate", [on](World& w, const json& s) -> R {
            Object* o = nullptr;
            if (auto e = needObject(w, s, o)) return e;
            o->setActive(on);
            return std::nullopt;
        });
    ScenarioRunner::addAction("timeScale", [](World& w, const json& s) -> R {
        if (!s.contains("value") || !s["value"].is_number()) return "\"timeScale\" needs a numeric \"value\"";
        w.time().setTimeScale(s["value"].get<float>());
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
        return compare(c->object().path() + " " + c->typeName() + "." + f->name, f->write(static_cast<const void*>(c)), s);
    });
    ScenarioRunner::addExpectation("position", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        Vec3 p = o->transform().position();
        return compare(o->path() + " position", json::array({p.x, p.y, p.z}), s);
    });
    ScenarioRunner::addExpectation("active", [](World& w, const json& s) -> R {
        Object* o = nullptr;
        if (auto e = needObject(w, s, o)) return e;
        bool inHierarchy = s.value("inHierarchy", false);
        return compare(o->path() + (inHierarchy ? " active in hierarchy" : " active"),
                       inHierarchy ? o->activeInHierarchy() : o->activeSelf(), s);
    });
    ScenarioRunner::addExpectation("exists", [](World& w, const json& s) -> R {
        std::string path = s.value("object", "");
        return compare("object '" + path + "' exists", findObject(w, path) != nullptr, s);
    });
    ScenarioRunner::addExpectation("store", [](World& w, const json& s) -> R {
        if (!s.contains("key") || !s["key"].is_string()) return "\"store\" needs a \"key\"";
        std::string key = s["key"].get<std::string>();
        Store& store = Store::of(w);
        if (!store.hasKey(key) && !s.contains("default")) return "store key '" + key + "' is absent";
        json want = s.contains("equals") ? s["equals"] : s.value("near", json());
        json found;
        if (want.is_string()) found = store.getString(key, s.value("default", ""));
        else if (want.is_number_integer()) found = store.getInt(key, s.value("default", 0));
        else found = store.getFloat(key, s.value("default", 0.0f));
        return compare("store '" + key + "'", found, s);
    });
    // Answered by the runner itself from its capture of the engine log (see check()).
    ScenarioRunner::addExpectation("log", [](World&, const json&) -> R { return std::nullopt; });
    ScenarioRunner::addExpectation("timeScale", [](World& w, const json& s) -> R {
        return compare("time scale", w.time().timeScale(), s);
    });
    ScenarioRunner::addExpectation("scene", [](World& w, const json& s) -> R {
        Scene* active = w.scenes().activeScene();
        json found = active ? json(active->name()) : json(nullptr);
        if (s.contains("buildIndex")) {
            json index = w.scenes().activeBuildIndex();
            if (index != s["buildIndex"]) return "active build index: expected " + str(s["buildIndex"]) + ", found " + str(index);
        }
        return compare("active scene", found, s);
    });
    return true;
}();

}  // namespace

void ScenarioRunner::addAction(const std::string& name, Handler h) { actions()[name] = std::move(h); }
void ScenarioRunner::addExpectation(const std::string& name, Handler h) { expectations()[name] = std::move(h); }

Object* findObject(World& world, const std::string& path) {
    if (auto* o = world.scenes().persistentScene()->find(path)) return o;
    for (auto* s : world.scenes().loadedScenes())
        if (auto* o = s->find(path)) return o;
    return world.find(path);  // a bare name of an active object anywhere
}

Component* findComponent(Object& o, const std::string& className) {
    for (auto& c : o.components())
        if (auto* info = c->classInfo(); info && info->name == className) return c.get();
    return nullptr;
}

bool ScenarioRunner::load(const std::string& path, std::string& error) {
    file_ = path;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the script";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    json doc;
    try {
        doc = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        error = path + ": /: " + e.what();
        return false;
    }
    auto bad = [&](const std::string& ptr, const std::string& msg) {
        error = path + ": " + ptr + ": " + msg;
        return false;
    };
    if (!doc.is_object()) return bad("/", "a script is an object with \"scene\" and \"steps\"");
    if (doc.contains("scene")) scene_ = doc["scene"].get<std::string>();
    duration_ = doc.value("duration", 0.0);
    if (!doc.contains("steps") || !doc["steps"].is_array()) return bad("/steps", "expected a list of steps");
    steps_ = doc["steps"];
    for (size_t i = 0; i < steps_.size(); ++i) {
        const json& s = steps_[i];
        std::string p = "/steps/" + std::to_string(i);
        if (!s.is_object()) return bad(p, "a step is an object");
        int kinds = s.contains("do") + s.contains("expect") + s.contains("waitUntil") + s.contains("wait");
        if (kinds > 1 || (kinds == 0 && !s.contains("note")))
            return bad(p, "a step has exactly one of \"do\", \"expect\", \"waitUntil\", \"wait\" (or only a \"note\")");
        if (s.contains("do") && !actions().count(s["do"].get<std::string>()))
            return bad(p + "/do", "unknown action '" + str(s["do"]) + "'");
        if (s.contains("expect") && !expectations().count(s["expect"].get<std::string>()))
            return bad(p + "/expect", "unknown expectation '" + str(s["expect"]) + "'");
        if (s.contains("waitUntil")) {
            const json& c = s["waitUntil"];
            if (!c.is_object() || !c.contains("expect") || !expectations().count(c["expect"].get<std::string>()))
                return bad(p + "/waitUntil", "expected an expectation object with a known \"expect\"");
        }
        if (s.contains("at") && !s["at"].is_number()) return bad(p + "/at", "expected seconds");
        if (s.contains("after") && !s["after"].is_number()) return bad(p + "/after", "expected seconds");
    }
    return true;
}

void ScenarioRunner::trace(const std::string& kind, const std::string& text) {
    if (!trace_.is_open()) return;
    trace_ << json{{"t", now_}, {"frame", world_.time().frameCount()}, {"kind", kind}, {"text", text}}.dump() << "\n";
}

void ScenarioRunner::frame() {
    world_.step(dt_);
    now_ += dt_;
    if (timeline_) {
        auto entries = log_.entries();
        for (; timelineSeen_ < entries.size(); ++timelineSeen_) {
            auto& e = entries[timelineSeen_];
            if (std::find(timelineChannels_.begin(), timelineChannels_.end(), e.channel) != timelineChannels_.end())
                timeline_(world_.time().time(), e.channel + ": " + e.message);
        }
    }
    if (trace_.is_open()) {
        auto entries = log_.entries();
        for (; logSeen_ < entries.size(); ++logSeen_)
            trace("log", entries[logSeen_].channel + ": " + entries[logSeen_].message);
    }
}

void ScenarioRunner::advanceTo(double t) {
    while (now_ + dt_ * 0.5 < t) frame();
}

std::optional<std::string> ScenarioRunner::perform(const json& step) {
    return actions()[step["do"].get<std::string>()](world_, step);
}

std::optional<std::string> ScenarioRunner::check(const json& e) {
    if (e["expect"] == "log") {
        // A line logged since the run began: "contains" a text, or "count" lines equal to "equals".
        if (e.contains("contains") && e["contains"].is_string()) {
            if (log_.contains(e["contains"].get<std::string>())) return std::nullopt;
            return "no log line contains \"" + e["contains"].get<std::string>() + "\"";
        }
        if (e.contains("equals") && e["equals"].is_string()) {
            int n = log_.count(e["equals"].get<std::string>());
            int want = e.value("count", 1);
            if (e.contains("count") ? n == want : n > 0) return std::nullopt;
            return "log line \"" + e["equals"].get<std::string>() + "\" appears " + std::to_string(n) + " time(s)";
        }
        return "\"log\" needs \"contains\" or \"equals\"";
    }
    return expectations()[e["expect"].get<std::string>()](world_, e);
}

int ScenarioRunner::run(const std::string& tracePath) {
    if (!tracePath.empty()) trace_.open(tracePath);
    int failures = 0, checks = 0;
    double last = 0;
    auto fail = [&](size_t i, const std::string& msg) {
        ++failures;
        std::cout << "FAIL step " << i << " (t=" << std::fixed << std::setprecision(2) << now_ << " s): " << msg << "\n";
        trace("fail", "step " + std::to_string(i) + ": " + msg);
    };
    for (size_t i = 0; i < steps_.size(); ++i) {
        const json& s = steps_[i];
        if (s.contains("at")) advanceTo(s["at"].get<double>());
        else if (s.contains("after")) advanceTo(last + s["after"].get<double>());
        last = now_;
        trace("step", s.dump());
        if (timeline_ && s.contains("note") && s["note"].is_string()) timeline_(world_.time().time(), "> " + s["note"].get<std::string>());
        if (s.contains("wait")) {
            advanceTo(now_ + s["wait"].get<double>());
        } else if (s.contains("do")) {
            if (auto e = perform(s)) fail(i, "action '" + s["do"].get<std::string>() + "': " + *e);
        } else if (s.contains("expect")) {
            ++checks;
            if (auto e = check(s)) fail(i, *e);
        } else if (s.contains("waitUntil")) {
            ++checks;
            double timeout = s.value("timeout", 10.0);
            double end = now_ + timeout;
            std::optional<std::string> e = check(s["waitUntil"]);
            while (e && now_ < end) {
                frame();
                e = check(s["waitUntil"]);
            }
            if (e) fail(i, "still not true after " + std::to_string(timeout) + " s: " + *e);
        }
        last = now_;
    }
    advanceTo(duration_);
    std::cout << "scenario " << file_ << ": " << checks << " expectation(s), " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

}  // namespace hh::app
