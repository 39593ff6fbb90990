#include "platform/anim/AnimatorController.h"

#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"

#include <limits>
#include <set>

namespace hh {

using nlohmann::json;

int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

void checkKeys(const json& v, const std::string& p, const std::set<std::string>& allowed, const DataErrorSink& error) {
    for (auto& [k, unused] : v.items())
        if (!allowed.count(k)) error(p + "/" + jsonPointerKey(k), "unknown field '" + k + "'");
}

constexpr int kExactFloatInt = 1 << 24;  // every whole number up to this is exact in a float

bool readInt(const json& v, const std::string& p, int& out, const DataErrorSink& error,
             int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max()) {
    long long n = 0;
    std::string message;
    if (!jsonToInteger(v, lo, hi, n, message)) {
        error(p, message);
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

// A number ≥ 0 within the range of a float.
bool readNonNegative(const json& v, const std::string& p, float& out, const DataErrorSink& error) {
    if (!v.is_number()) {
        error(p, "expected a number ≥ 0");
        return false;
    }
    float f = 0;
    if (!readFiniteFloat(v, p, f, error)) return false;
    if (f < 0) {
        error(p, "expected a number ≥ 0");
        return false;
    }
    out = f;
    return true;
}

std::string stringAt(const json& v, const char* key) {
    return v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : std::string();
}

void readParameter(const json& v, const std::string& p, AnimatorParameter& out, const DataErrorSink& error) {
    if (!v.is_object()) return error(p, "expected a parameter object, found " + jsonTypeName(v));
    checkKeys(v, p, {"name", "type", "default"}, error);
    out.name = stringAt(v, "name");
    if (out.name.empty()) error(p + "/name", "a parameter needs a name");
    std::string type = stringAt(v, "type");
    if (type == "float") out.type = ParameterType::Float;
    else if (type == "int") out.type = ParameterType::Int;
    else if (type == "bool") out.type = ParameterType::Bool;
    else if (type == "trigger") out.type = ParameterType::Trigger;
    else return error(p + "/type", "expected \"float\", \"int\", \"bool\" or \"trigger\"");
    if (!v.contains("default")) return;
    const json& d = v["default"];
    switch (out.type) {
        case ParameterType::Float:
            readFiniteFloat(d, p + "/default", out.defaultFloat, error);
            break;
        case ParameterType::Int:
            if (!d.is_number_integer()) return error(p + "/default", "expected an integer, found " + jsonTypeName(d));
            readInt(d, p + "/default", out.defaultInt, error);
            break;
        case ParameterType::Bool:
        case ParameterType::Trigger:
            if (!d.is_boolean()) return error(p + "/default", "expected a bool, found " + jsonTypeName(d));
            out.defaultInt = d.get<bool>() ? 1 : 0;
            break;
    }
}

void readState(const json& v, const std::string& p, const AnimatorController& c, AnimatorState& out, Assets& assets,
               const DataErrorSink& error) {
    if (!v.is_object()) return error(p, "expected a state object, found " + jsonTypeName(v));
    out.name = stringAt(v, "name");
    if (out.name.empty()) error(p + "/name", "a state needs a name");
    if (v.contains("speed")) readNonNegative(v["speed"], p + "/speed", out.speed, error);
    if (v.contains("speedParameter")) {
        const std::string name = stringAt(v, "speedParameter");
        out.speedParameter = c.findParameter(name);
        if (out.speedParameter < 0)
            error(p + "/speedParameter", "no parameter '" + name + "'");
        else if (c.parameters[static_cast<size_t>(out.speedParameter)].type != ParameterType::Float)
            error(p + "/speedParameter", "parameter '" + name + "' is not a float");
    }
    if (v.contains("clip")) {
        checkKeys(v, p, {"name", "speed", "speedParameter", "clip"}, error);
        if (!v["clip"].is_string()) return error(p + "/clip", "expected a clip name, found " + jsonTypeName(v["clip"]));
        std::string why;
        auto clip = assets.load<AnimationClip>(v["clip"].get<std::string>(), why);
        if (!clip) return error(p + "/clip", "missing clip '" + v["clip"].get<std::string>() + "': " + why);
        out.clip = clip.shared();
        return;
    }
    auto clip = std::make_shared<AnimationClip>();
    readClip(v, p, *clip, error, {"name", "speed", "speedParameter"});
    out.clip = clip;
}

void readCondition(const json& v, const std::string& p, const AnimatorController& c, AnimatorCondition& out,
                   const DataErrorSink& error) {
    if (!v.is_object()) return error(p, "expected a condition object, found " + jsonTypeName(v));
    checkKeys(v, p, {"parameter", "mode", "value"}, error);
    out.parameter = c.findParameter(stringAt(v, "parameter"));
    if (out.parameter < 0) return error(p + "/parameter", "no parameter '" + stringAt(v, "parameter") + "'");
    static const std::pair<const char*, ConditionMode> modes[] = {
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},  {"equals", ConditionMode::Equals},
        {"notEquals", ConditionMode::NotEquals}, {"if", ConditionMode::If}, {"ifNot", ConditionMode::IfNot}};
    std::string mode = stringAt(v, "mode");
    bool known = false;
    for (auto& [n, m] : modes)
        if (mode == n) {
            out.mode = m;
            known = true;
        }
    if (!known) return error(p + "/mode", "expected greater, less, equals, notEquals, if or ifNot");
    ParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;
    bool fits = false;
    switch (out.mode) {
        case ConditionMode::Greater:
        case ConditionMode::Less: fits = type == ParameterType::Float || type == ParameterType::Int; break;
        case ConditionMode::Equals:
        case ConditionMode::NotEquals: fits = type == ParameterType::Int; break;
        case ConditionMode::If: fits = type == ParameterType::Bool || type == ParameterType::Trigger; break;
        case ConditionMode::IfNot: fits = type == ParameterType::Bool; break;
    }
    if (!fits) return error(p + "/mode", "'" + mode + "' does not apply to parameter '" + stringAt(v, "parameter") + "'");
    bool needsValue = out.mode != ConditionMode::If && out.mode != ConditionMode::IfNot;
    if (needsValue) {
        if (!v.contains("value") || !v["value"].is_number()) return error(p + "/value", "'" + mode + "' needs a number \"value\"");
        // Equality holds against a whole value that the float threshold keeps exactly.
        if (out.mode == ConditionMode::Equals || out.mode == ConditionMode::NotEquals) {
            if (int n = 0; readInt(v["value"], p + "/value", n, error, -kExactFloatInt, kExactFloatInt))
                out.threshold = static_cast<float>(n);
        } else {
            readFiniteFloat(v["value"], p + "/value", out.threshold, error);
        }
    }
}

void readTransition(const json& v, const std::string& p, const AnimatorController& c, AnimatorTransition& out,
                    const DataErrorSink& error) {
    if (!v.is_object()) return error(p, "expected a transition object, found " + jsonTypeName(v));
    checkKeys(v, p, {"from", "to", "conditions", "exitTime", "toSelf", "duration"}, error);
    std::string from = stringAt(v, "from"), to = stringAt(v, "to");
    out.from = from == "any" ? -1 : c.findState(from);
    if (from != "any" && out.from < 0) error(p + "/from", "no state '" + from + "'");
    out.to = c.findState(to);
    if (out.to < 0) error(p + "/to", "no state '" + to + "'");
    if (v.contains("exitTime")) {
        if (float t = 0; readNonNegative(v["exitTime"], p + "/exitTime", t, error)) out.exitTime = t;
    }
    if (v.contains("duration")) readNonNegative(v["duration"], p + "/duration", out.duration, error);
    if (v.contains("toSelf")) {
        if (!v["toSelf"].is_boolean()) error(p + "/toSelf", "expected a bool");
        else out.toSelf = v["toSelf"].get<bool>();
    }
    if (v.contains("conditions")) {
        const json& cs = v["conditions"];
        if (!cs.is_array()) return error(p + "/conditions", "expected a list of conditions, found " + jsonTypeName(cs));
        out.conditions.resize(cs.size());
        for (size_t i = 0; i < cs.size(); ++i) readCondition(cs[i], p + "/conditions/" + std::to_string(i), c, out.conditions[i], error);
    }
    if (out.conditions.empty() && !out.exitTime) error(p, "a transition needs conditions or an exit time");
}

template <class T, class F>
void readList(const json& doc, const char* key, std::vector<T>& out, const DataErrorSink& error, F&& readOne) {
    if (!doc.contains(key)) return;
    const json& list = doc[key];
    if (!list.is_array()) return error(std::string("/") + key, "expected a list, found " + jsonTypeName(list));
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) readOne(list[i], std::string("/") + key + "/" + std::to_string(i), out[i]);
}

}  // namespace

void readAnimatorController(const json& doc, AnimatorController& out, Assets& assets, const DataErrorSink& error) {
    if (!doc.is_object()) return error("", "expected an animator object, found " + jsonTypeName(doc));
    checkKeys(doc, "", {"parameters", "defaultState", "states", "transitions"}, error);
    readList(doc, "parameters", out.parameters, error,
             [&](const json& v, const std::string& p, AnimatorParameter& a) { readParameter(v, p, a, error); });
    std::set<std::string> seen;
    for (size_t i = 0; i < out.parameters.size(); ++i)
        if (!seen.insert(out.parameters[i].name).second)
            error("/parameters/" + std::to_string(i) + "/name", "parameter '" + out.parameters[i].name + "' is declared twice");
    readList(doc, "states", out.states, error,
             [&](const json& v, const std::string& p, AnimatorState& s) { readState(v, p, out, s, assets, error); });
    if (out.states.empty()) return error("/states", "an animator needs at least one state");
    seen.clear();
    for (size_t i = 0; i < out.states.size(); ++i)
        if (!seen.insert(out.states[i].name).second)
            error("/states/" + std::to_string(i) + "/name", "state '" + out.states[i].name + "' is declared twice");
    if (doc.contains("defaultState")) {
        out.defaultState = doc["defaultState"].is_string() ? out.findState(doc["defaultState"].get<std::string>()) : -1;
        if (out.defaultState < 0) {
            error("/defaultState", "no such state");
            out.defaultState = 0;
        }
    }
    readList(doc, "transitions", out.transitions, error,
             [&](const json& v, const std::string& p, AnimatorTransition& t) { readTransition(v, p, out, t, error); });
}

namespace {

[[maybe_unused]] const bool kAnimatorKind = Assets::registerKind<AnimatorController>(
    "animator", [](Assets& assets, std::string_view name, std::string& error) -> std::shared_ptr<const void> {
        auto c = std::make_shared<AnimatorController>();
        std::string file = "anim/" + std::string(name) + ".animator.json";
        bool ok = readDataFile(
            assets, file, [&](const json& doc, const DataErrorSink& sink) { readAnimatorController(doc, *c, assets, sink); }, error);
        return ok ? c : nullptr;
    });

}  // namespace

}  // namespace hh
