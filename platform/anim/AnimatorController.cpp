/*
 * Turns an animator's JSON document into an AnimatorController and registers the loader for that
 * kind of asset. Parameters are read first, then states, then transitions, because each later list
 * names entries of the earlier ones and stores them as indices. Problems go to an error sink with
 * their place in the document, and reading mostly carries on, so one load can report several. The
 * loader hands out a controller only when the whole read succeeded.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"

#include <algorithm>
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

// Unknown fields are errors, so a misspelt optional field does not quietly fall back to its
// default.
void checkKeys(const json& v, const JsonPlace& p, std::initializer_list<std::string_view> allowed, const DataErrorSink& error) {
    for (auto& [k, unused] : v.items())
        if (std::find(allowed.begin(), allowed.end(), std::string_view(k)) == allowed.end())
            error(p.str() + "/" + jsonPointerKey(k), "unknown field '" + k + "'");
}

constexpr int kExactFloatInt = 1 << 24;  // every whole number up to this is exact in a float

bool readInt(const json& v, const JsonPlace& p, int& out, const DataErrorSink& error,
             int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max()) {
    // Read into a wider type and narrowed only after the check against lo and hi; on failure out
    // keeps its value.
    long long n = 0;
    std::string message;
    if (!jsonToInteger(v, lo, hi, n, message)) {
        error(p.str(), message);
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

// A number ≥ 0 within the range of a float.
bool readNonNegative(const json& v, const JsonPlace& p, float& out, const DataErrorSink& error) {
    if (!v.is_number()) {
        error(p.str(), "expected a number ≥ 0");
        return false;
    }
    // Read into a local so that a negative number leaves out at the default it came with.
    float f = 0;
    if (!readFiniteFloat(v, p, f, error)) return false;
    if (f < 0) {
        error(p.str(), "expected a number ≥ 0");
        return false;
    }
    out = f;
    return true;
}

// The member named key of an object, or null when it has none.
const json* member(const json& v, const char* key) {
    auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}

// The string member named key, or "" when there is none.
std::string_view stringAt(const json& v, const char* key) {
    // A member of another type also answers as absent, so callers report both cases alike. The
    // view points into the document and is valid only as long as that is.
    const json* m = member(v, key);
    return m && m->is_string() ? std::string_view(*m->get_ptr<const std::string*>()) : std::string_view();
}

// Name and type are required, the default is optional. A bad name does not stop the reading, but a
// bad type does, since the type decides how the default is read.
void readParameter(const json& v, const JsonPlace& p, AnimatorParameter& out, const DataErrorSink& error) {
    if (!v.is_object()) return error(p.str(), "expected a parameter object, found " + jsonTypeName(v));
    checkKeys(v, p, {"name", "type", "default"}, error);
    out.name = stringAt(v, "name");
    if (out.name.empty()) error(p.str() + "/name", "a parameter needs a name");
    std::string_view type = stringAt(v, "type");
    if (type == "float") out.type = ParameterType::Float;
    else if (type == "int") out.type = ParameterType::Int;
    else if (type == "bool") out.type = ParameterType::Bool;
    else if (type == "trigger") out.type = ParameterType::Trigger;
    else return error(p.str() + "/type", "expected \"float\", \"int\", \"bool\" or \"trigger\"");
    const json* def = member(v, "default");
    if (!def) return;
    const json& d = *def;
    const JsonPlace dp(p, "default");
    switch (out.type) {
        case ParameterType::Float:
            readFiniteFloat(d, dp, out.defaultFloat, error);
            break;
        case ParameterType::Int:
            // A number written as 3.0 is stored as floating point by the JSON library and is
            // refused here.
            if (!d.is_number_integer()) return error(dp.str(), "expected an integer, found " + jsonTypeName(d));
            readInt(d, dp, out.defaultInt, error);
            break;
        case ParameterType::Bool:
        case ParameterType::Trigger:
            if (!d.is_boolean()) return error(dp.str(), "expected a bool, found " + jsonTypeName(d));
            // Bools and triggers share the integer slot with ints, as 0 or 1; a trigger with
            // default true starts out set.
            out.defaultInt = d.get<bool>() ? 1 : 0;
            break;
    }
}

// A state either names a clip asset or holds the clip's fields inline, next to its own. A "clip"
// member selects the first form, and only then is the list of allowed fields checked here.
void readState(const json& v, const JsonPlace& p, const AnimatorController& c, AnimatorState& out, Assets& assets,
               const DataErrorSink& error) {
    if (!v.is_object()) return error(p.str(), "expected a state object, found " + jsonTypeName(v));
    out.name = stringAt(v, "name");
    if (out.name.empty()) error(p.str() + "/name", "a state needs a name");
    if (const json* speed = member(v, "speed")) readNonNegative(*speed, JsonPlace(p, "speed"), out.speed, error);
    // Stored as an index, so the parameters must have been read before. It has to be a float
    // because Animator::advance() multiplies the rate by the value's float slot.
    if (member(v, "speedParameter")) {
        const std::string_view name = stringAt(v, "speedParameter");
        out.speedParameter = c.findParameter(name);
        if (out.speedParameter < 0)
            error(p.str() + "/speedParameter", "no parameter '" + std::string(name) + "'");
        else if (c.parameters[static_cast<size_t>(out.speedParameter)].type != ParameterType::Float)
            error(p.str() + "/speedParameter", "parameter '" + std::string(name) + "' is not a float");
    }
    if (const json* clipName = member(v, "clip")) {
        checkKeys(v, p, {"name", "speed", "speedParameter", "clip"}, error);
        if (!clipName->is_string()) return error(p.str() + "/clip", "expected a clip name, found " + jsonTypeName(*clipName));
        const std::string& name = *clipName->get_ptr<const std::string*>();
        std::string why;
        auto clip = assets.load<AnimationClip>(name, why);
        if (!clip) return error(p.str() + "/clip", "missing clip '" + name + "': " + why);
        out.clip = clip.shared();
        return;
    }
    static const std::vector<std::string> stateKeys{"name", "speed", "speedParameter"};
    auto clip = std::make_shared<AnimationClip>();
    // The object mixes state and clip fields, so readClip() is also given the names that belong to
    // the state.
    readClip(v, p, *clip, error, stateKeys);
    out.clip = clip;
}

void readCondition(const json& v, const JsonPlace& p, const AnimatorController& c, AnimatorCondition& out,
                   const DataErrorSink& error) {
    if (!v.is_object()) return error(p.str(), "expected a condition object, found " + jsonTypeName(v));
    checkKeys(v, p, {"parameter", "mode", "value"}, error);
    const std::string_view parameter = stringAt(v, "parameter");
    out.parameter = c.findParameter(parameter);
    if (out.parameter < 0) return error(p.str() + "/parameter", "no parameter '" + std::string(parameter) + "'");
    static const std::pair<const char*, ConditionMode> modes[] = {
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},  {"equals", ConditionMode::Equals},
        {"notEquals", ConditionMode::NotEquals}, {"if", ConditionMode::If}, {"ifNot", ConditionMode::IfNot}};
    const std::string_view mode = stringAt(v, "mode");
    bool known = false;
    for (auto& [n, m] : modes)
        if (mode == n) {
            out.mode = m;
            known = true;
        }
    if (!known) return error(p.str() + "/mode", "expected greater, less, equals, notEquals, if or ifNot");
    ParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;
    bool fits = false;
    // Matches how Animator evaluates conditions: equality reads only the integer slot, so floats
    // are refused, and a trigger goes only with "if", the one mode whose triggers are reset when a
    // transition is taken.
    switch (out.mode) {
        case ConditionMode::Greater:
        case ConditionMode::Less: fits = type == ParameterType::Float || type == ParameterType::Int; break;
        case ConditionMode::Equals:
        case ConditionMode::NotEquals: fits = type == ParameterType::Int; break;
        case ConditionMode::If: fits = type == ParameterType::Bool || type == ParameterType::Trigger; break;
        case ConditionMode::IfNot: fits = type == ParameterType::Bool; break;
    }
    if (!fits)
        return error(p.str() + "/mode",
                     "'" + std::string(mode) + "' does not apply to parameter '" + std::string(parameter) + "'");
    bool needsValue = out.mode != ConditionMode::If && out.mode != ConditionMode::IfNot;
    if (needsValue) {
        const json* value = member(v, "value");
        if (!value || !value->is_number())
            return error(p.str() + "/value", "'" + std::string(mode) + "' needs a number \"value\"");
        const JsonPlace vp(p, "value");
        // Equality holds against a whole value that the float threshold keeps exactly.
        if (out.mode == ConditionMode::Equals || out.mode == ConditionMode::NotEquals) {
            // The threshold is a float but is compared as an integer after rounding. Beyond
            // 16777216 that would go wrong: 16777217 would be stored as 16777216 and match the
            // wrong value.
            if (int n = 0; readInt(*value, vp, n, error, -kExactFloatInt, kExactFloatInt))
                out.threshold = static_cast<float>(n);
        } else {
            readFiniteFloat(*value, vp, out.threshold, error);
        }
    }
}

// State names become indices, so all states must have been read. In "from", the word "any" stands
// for every state and becomes -1, which is also findState()'s answer for an unknown name; the
// error check therefore looks at the word as well as the index. A state that is itself called
// "any" cannot be singled out there.
void readTransition(const json& v, const JsonPlace& p, const AnimatorController& c, AnimatorTransition& out,
                    const DataErrorSink& error) {
    if (!v.is_object()) return error(p.str(), "expected a transition object, found " + jsonTypeName(v));
    checkKeys(v, p, {"from", "to", "conditions", "exitTime", "toSelf", "duration"}, error);
    const std::string_view from = stringAt(v, "from"), to = stringAt(v, "to");
    out.from = from == "any" ? -1 : c.findState(from);
    if (from != "any" && out.from < 0) error(p.str() + "/from", "no state '" + std::string(from) + "'");
    out.to = c.findState(to);
    if (out.to < 0) error(p.str() + "/to", "no state '" + std::string(to) + "'");
    if (const json* exitTime = member(v, "exitTime")) {
        // A rejected exit time stays unset, so a transition without conditions is then reported by
        // the last check too.
        if (float t = 0; readNonNegative(*exitTime, JsonPlace(p, "exitTime"), t, error)) out.exitTime = t;
    }
    if (const json* duration = member(v, "duration")) readNonNegative(*duration, JsonPlace(p, "duration"), out.duration, error);
    if (const json* toSelf = member(v, "toSelf")) {
        if (!toSelf->is_boolean()) error(p.str() + "/toSelf", "expected a bool");
        else out.toSelf = toSelf->get<bool>();
    }
    if (const json* conditions = member(v, "conditions")) {
        const json& cs = *conditions;
        if (!cs.is_array()) return error(p.str() + "/conditions", "expected a list of conditions, found " + jsonTypeName(cs));
        const JsonPlace csPlace(p, "conditions");
        out.conditions.resize(cs.size());
        for (size_t i = 0; i < cs.size(); ++i) readCondition(cs[i], JsonPlace(csPlace, i), c, out.conditions[i], error);
    }
    // With neither, conditionsHold() would be true at once and the transition would be taken at
    // the first chance.
    if (out.conditions.empty() && !out.exitTime) error(p.str(), "a transition needs conditions or an exit time");
}

// Reads an optional list; an absent one leaves out as it is. The vector gets its full size before
// the first entry is read, so references to entries stay valid and index i is the entry's position
// in the file even when an earlier entry fails.
template <class T, class F>
void readList(const json& doc, const JsonPlace& root, const char* key, std::vector<T>& out, const DataErrorSink& error,
              F&& readOne) {
    const json* found = member(doc, key);
    if (!found) return;
    const json& list = *found;
    const JsonPlace lp(root, key);
    if (!list.is_array()) return error(lp.str(), "expected a list, found " + jsonTypeName(list));
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) readOne(list[i], JsonPlace(lp, i), out[i]);
}

}  // namespace

void readAnimatorController(const json& doc, AnimatorController& out, Assets& assets, const DataErrorSink& error) {
    if (!doc.is_object()) return error("", "expected an animator object, found " + jsonTypeName(doc));
    const std::string rootPointer;
    const JsonPlace root(rootPointer);
    checkKeys(doc, root, {"parameters", "defaultState", "states", "transitions"}, error);
    readList(doc, root, "parameters", out.parameters, error,
             [&](const json& v, const JsonPlace& p, AnimatorParameter& a) { readParameter(v, p, a, error); });
    // Holds views of the names in out.parameters, which must not change while it is in use.
    std::set<std::string_view> seen;
    for (size_t i = 0; i < out.parameters.size(); ++i)
        if (!seen.insert(out.parameters[i].name).second)
            error("/parameters/" + std::to_string(i) + "/name", "parameter '" + out.parameters[i].name + "' is declared twice");
    readList(doc, root, "states", out.states, error,
             [&](const json& v, const JsonPlace& p, AnimatorState& s) { readState(v, p, out, s, assets, error); });
    // Stops here because the default state's index would point at nothing, and Animator uses that
    // index without a check.
    if (out.states.empty()) return error("/states", "an animator needs at least one state");
    // Names are unique per list only: a state may share its name with a parameter.
    seen.clear();
    for (size_t i = 0; i < out.states.size(); ++i)
        if (!seen.insert(out.states[i].name).second)
            error("/states/" + std::to_string(i) + "/name", "state '" + out.states[i].name + "' is declared twice");
    if (const json* defaultState = member(doc, "defaultState")) {
        out.defaultState = defaultState->is_string() ? out.findState(*defaultState->get_ptr<const std::string*>()) : -1;
        if (out.defaultState < 0) {
            error("/defaultState", "no such state");
            // Back to a valid index, so the controller stays consistent while the transitions are
            // still read and reported.
            out.defaultState = 0;
        }
    }
    readList(doc, root, "transitions", out.transitions, error,
             [&](const json& v, const JsonPlace& p, AnimatorTransition& t) { readTransition(v, p, out, t, error); });
}

namespace {

// Initialising this constant is what registers the loader, during static initialisation; its value
// is not used. The asset name "hero" is read from anim/hero.animator.json. On failure the
// half-filled controller is dropped and null returned, with the reason in error.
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
