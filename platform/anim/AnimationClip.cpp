/*
 * Turns clip JSON into keyframed tracks and timed events, samples the tracks and writes clips back
 * as JSON. The registered loader goes through readDataFile, which parses the file and hands the
 * document to readClip, and that uses readEvent and readTrack for the list entries. The readers
 * report faults to a sink and carry on where they can, so one load can list several; their output
 * is to be used only if the sink was never called.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>

namespace hh {

using nlohmann::json;

// A cursor of 0 never marks a span, so this form searches unless t lies between the first two
// keys.
Vec3 TransformTrack::sample(float t) const {
    std::size_t cursor = 0;
    return sample(t, cursor);
}

Vec3 TransformTrack::sample(float t, std::size_t& cursor) const {
    // A track without keys gives zero, even for a scale; readTrack reports an empty key list as a
    // fault.
    if (keys.empty()) return {0, 0, 0};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key later than t (there is one, and one before it): where the cursor
    // points or just after, else searched.
    auto spans = [&](std::size_t i) { return i > 0 && i < keys.size() && keys[i].time > t && keys[i - 1].time <= t; };
    // A stale cursor costs a search, never a wrong value. Moving on by one covers a clip played
    // forward; a jump, a loop or reverse play may need the search.
    if (!spans(cursor)) {
        if (spans(cursor + 1)) ++cursor;
        else
            cursor = static_cast<std::size_t>(
                std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; }) -
                keys.begin());
    }
    const Keyframe& next = keys[cursor];
    const Keyframe& prev = keys[cursor - 1];
    float span = next.time - prev.time;
    // With keys of 0 at time 0 and 90 at time 1, t = 0.25 gives f = 0.25 and the value 22.5. Two
    // keys at one time make a jump: with times 0, 1, 1, 2, t = 1 takes the second of the pair as
    // prev, while a t just below 1 runs towards the first.
    float f = span > 0 ? (t - prev.time) / span : 1.0f;
    return prev.value + (next.value - prev.value) * f;
}

namespace {

// Classes register at start-up and never leave, so a method once found stays found.
bool methodIsRegistered(const std::string& method) {
    // SetActive is accepted without any class having to register it.
    if (method == "SetActive") return true;
    static std::mutex mutex;
    static std::set<std::string, std::less<>> known;
    // Clips can be read on several threads at once (readAheadClips), and they share this set.
    std::lock_guard lock(mutex);
    if (known.count(method)) return true;
    auto& reg = Registry::global();
    for (auto& name : reg.classNames())
        if (auto* info = reg.find(name); info && info->method(method)) {
            known.insert(method);
            return true;
        }
    // A miss is not remembered, so a method whose class registers later can still be found.
    return false;
}

bool readVec3(const json& v, const JsonPlace& p, Vec3& out, const DataErrorSink& error) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        error(p.str(), "expected a list of 3 numbers, found " + jsonTypeName(v));
        return false;
    }
    // Gathered here first, so that a fault in the second or third number leaves out untouched.
    float xyz[3] = {};
    for (size_t i = 0; i < 3; ++i)
        if (!readFiniteFloat(v[i], JsonPlace(p, i), xyz[i], error)) return false;
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

bool allowedKey(std::string_view k, std::initializer_list<std::string_view> allowed, const std::vector<std::string>* extra) {
    for (auto a : allowed)
        if (a == k) return true;
    if (extra)
        for (auto& a : *extra)
            if (a == k) return true;
    return false;
}

void checkKeys(const json& v, const JsonPlace& p, std::initializer_list<std::string_view> allowed, const DataErrorSink& error,
               const std::vector<std::string>* extra = nullptr) {
    // Unknown fields are faults, so a misspelled optional one, such as "lop" for "loop", does not
    // quietly leave the default in place.
    for (auto& [k, unused] : v.items())
        if (!allowedKey(k, allowed, extra)) error(p.str() + "/" + jsonPointerKey(k), "unknown field '" + k + "'");
}

// The member named key of an object, or null when it has none.
const json* member(const json& v, const char* key) {
    auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}

// Faults differ in weight: a missing time is reported and reading goes on with 0, while a missing
// method ends the event, leaving its target and argument unread.
void readEvent(const json& v, const JsonPlace& p, AnimationEvent& e, const DataErrorSink& error) {
    if (!v.is_object()) return error(p.str(), "expected an event object, found " + jsonTypeName(v));
    checkKeys(v, p, {"time", "method", "arg", "target"}, error);
    if (const json* time = member(v, "time")) readFiniteFloat(*time, JsonPlace(p, "time"), e.time, error);
    else error(p.str(), "an event needs a \"time\"");
    const json* method = member(v, "method");
    if (!method || !method->is_string()) return error(p.str(), "an event needs a \"method\" string");
    e.method = method->get<std::string>();
    if (!methodIsRegistered(e.method)) error(p.str() + "/method", "no registered class has a method '" + e.method + "'");
    if (const json* target = member(v, "target")) {
        if (!target->is_string()) error(p.str() + "/target", "expected a path, found " + jsonTypeName(*target));
        else e.target = target->get<std::string>();
    }
    if (const json* arg = member(v, "arg")) {
        // The JSON type picks the argument's type: 2 becomes an int, 2.0 a float. No conversion to
        // the method's parameter is tried here.
        const json& a = *arg;
        if (a.is_boolean()) {
            e.arg = a.get<bool>();
        } else if (a.is_number_integer()) {
            // A whole number outside the range of int, such as 3000000000, is a fault and does not
            // fall back to float.
            long long n = 0;
            std::string message;
            if (jsonToInteger(a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n, message))
                e.arg = static_cast<int>(n);
            else
                error(p.str() + "/arg", message);
        } else if (a.is_number()) {
            float f = 0;
            if (readFiniteFloat(a, JsonPlace(p, "arg"), f, error)) e.arg = f;
        } else if (a.is_string()) {
            e.arg = a.get<std::string>();
        } else {
            error(p.str() + "/arg", "expected an int, number, bool or string, found " + jsonTypeName(a));
        }
    }
}

// A bad path or property is reported without ending the track, so its keys are still checked.
// Without a usable key list there is nothing more to read.
void readTrack(const json& v, const JsonPlace& p, TransformTrack& t, const DataErrorSink& error) {
    if (!v.is_object()) return error(p.str(), "expected a track object, found " + jsonTypeName(v));
    checkKeys(v, p, {"path", "property", "keys"}, error);
    if (const json* path = member(v, "path")) {
        if (!path->is_string()) error(p.str() + "/path", "expected a path, found " + jsonTypeName(*path));
        else t.path = path->get<std::string>();
    }
    const json* property = member(v, "property");
    // Borrows the string inside v without copying it; a property that is absent or not a string
    // gives null and ends in the error below.
    const std::string* prop = property && property->is_string() ? property->get_ptr<const std::string*>() : nullptr;
    if (prop && *prop == "position") t.property = TrackProperty::Position;
    else if (prop && *prop == "rotation") t.property = TrackProperty::Rotation;
    else if (prop && *prop == "scale") t.property = TrackProperty::Scale;
    else error(p.str() + "/property", "expected \"position\", \"rotation\" or \"scale\"");
    const json* list = member(v, "keys");
    if (!list || !list->is_array() || list->empty())
        return error(p.str() + "/keys", "a track needs a list of keys [time, [x, y, z]]");
    const json& keys = *list;
    const JsonPlace keysPlace(p, "keys");
    t.keys.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const JsonPlace kp(keysPlace, i);
        const json& k = keys[i];
        if (!k.is_array() || k.size() != 2) {
            error(kp.str(), "expected a key [time, [x, y, z]], found " + jsonTypeName(k));
            // Only this key is left out; the ones after it are still read and checked.
            continue;
        }
        Keyframe key;
        if (!readFiniteFloat(k[0], JsonPlace(kp, std::size_t{0}), key.time, error) ||
            !readVec3(k[1], JsonPlace(kp, std::size_t{1}), key.value, error))
            continue;
        // Compared with the last key kept, not with one skipped for a fault. Equal times are
        // allowed, as sample turns them into a jump. A key that goes back is stored all the same,
        // so the ascending order sample needs holds only when no fault was reported.
        if (!t.keys.empty() && key.time < t.keys.back().time) error(kp.str() + "/0", "key times must not go down");
        t.keys.push_back(key);
    }
}

}  // namespace

bool readFiniteFloat(const json& v, const JsonPlace& pointer, float& out, const DataErrorSink& error) {
    double d = 0;
    std::string message;
    // The limit is the largest float, which keeps the narrowing cast below within range.
    if (!jsonToFloat(v, static_cast<double>(std::numeric_limits<float>::max()), d, message)) {
        error(pointer.str(), message);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool readFiniteFloat(const json& v, const std::string& pointer, float& out, const DataErrorSink& error) {
    return readFiniteFloat(v, JsonPlace(pointer), out, error);
}

void readClip(const json& v, const JsonPlace& p, AnimationClip& out, const DataErrorSink& error,
              const std::vector<std::string>& allowedExtra) {
    if (!v.is_object()) return error(p.str(), "expected a clip object, found " + jsonTypeName(v));
    // The caller's extra keys are only let through here; reading them is left to the caller.
    checkKeys(v, p, {"length", "loop", "events", "tracks"}, error, &allowedExtra);

    const json* length = member(v, "length");
    // The sign is tested only after a successful read; a length that cannot be read leaves
    // out.length as it was.
    if (length && readFiniteFloat(*length, JsonPlace(p, "length"), out.length, error) && out.length < 0)
        error(p.str() + "/length", "a length cannot be negative");
    if (const json* loop = member(v, "loop")) {
        if (!loop->is_boolean()) error(p.str() + "/loop", "expected a bool, found " + jsonTypeName(*loop));
        else out.loop = loop->get<bool>();
    }
    // The latest time of any event or key, used below as the default length or to check the given
    // one.
    float last = 0;
    if (const json* events = member(v, "events")) {
        const json& ev = *events;
        if (!ev.is_array()) {
            error(p.str() + "/events", "expected a list of events, found " + jsonTypeName(ev));
        } else {
            const JsonPlace eventsPlace(p, "events");
            // Sized before reading, so a faulty entry keeps its place with default values and
            // index i matches the entry in the file.
            out.events.resize(ev.size());
            for (size_t i = 0; i < ev.size(); ++i) {
                const JsonPlace ep(eventsPlace, i);
                readEvent(ev[i], ep, out.events[i], error);
                if (out.events[i].time < 0) error(ep.str() + "/time", "an event time cannot be negative");
                last = std::max(last, out.events[i].time);
            }
        }
    }
    if (const json* tracks = member(v, "tracks")) {
        const json& tr = *tracks;
        if (!tr.is_array()) {
            error(p.str() + "/tracks", "expected a list of tracks, found " + jsonTypeName(tr));
        } else {
            const JsonPlace tracksPlace(p, "tracks");
            out.tracks.resize(tr.size());
            for (size_t i = 0; i < tr.size(); ++i) {
                readTrack(tr[i], JsonPlace(tracksPlace, i), out.tracks[i], error);
                // The last key stands for the whole track because key times must not go down.
                if (!out.tracks[i].keys.empty()) last = std::max(last, out.tracks[i].keys.back().time);
            }
        }
    }
    // Without a length, a last key at 1.0 and an event at 1.4 give 1.4. A given length may fall
    // short by up to a millionth, which leaves room for float rounding.
    if (!length) out.length = last;
    else if (last > out.length + 1e-6f) error(p.str() + "/length", "shorter than its last key or event");
    if (out.loop && out.length <= 0) error(p.str() + "/loop", "a looping clip needs a length above 0");
    // Events may stand in any order in the file, unlike keys. The sort is stable, so events at the
    // same time keep the order they were written in.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void readClip(const json& v, const std::string& p, AnimationClip& out, const DataErrorSink& error,
              const std::vector<std::string>& allowedExtra) {
    readClip(v, JsonPlace(p), out, error, allowedExtra);
}

// Writes the fields readClip accepts. The length is written even if it was derived on reading, so
// it no longer follows later changes to keys or events.
json writeClip(const AnimationClip& clip) {
    json o = {{"length", clip.length}, {"loop", clip.loop}};
    json events = json::array();
    for (auto& e : clip.events) {
        json j = {{"time", e.time}, {"method", e.method}};
        std::visit(
            [&j](auto&& a) {
                using A = std::decay_t<decltype(a)>;
                // Any other alternative of the argument writes no "arg", and reading that back
                // leaves the default argument.
                if constexpr (std::is_same_v<A, int> || std::is_same_v<A, float> || std::is_same_v<A, bool> ||
                              std::is_same_v<A, std::string>)
                    j["arg"] = a;
            },
            e.arg);
        if (!e.target.empty()) j["target"] = e.target;
        events.push_back(j);
    }
    json tracks = json::array();
    for (auto& t : clip.tracks) {
        // Indexed by the value of TrackProperty, so the order here must follow the enum.
        static const char* names[] = {"position", "rotation", "scale"};
        json keys = json::array();
        for (auto& k : t.keys) keys.push_back(json::array({k.time, json::array({k.value.x, k.value.y, k.value.z})}));
        tracks.push_back({{"path", t.path}, {"property", names[static_cast<int>(t.property)]}, {"keys", keys}});
    }
    o["events"] = events;
    o["tracks"] = tracks;
    return o;
}

// read returns nothing: a single call to its sink makes the whole file fail. A file that cannot be
// read or parsed returns before read is called.
bool readDataFile(Assets& assets, const std::string& file, const std::function<void(const json&, const DataErrorSink&)>& read,
                  std::string& error) {
    std::string text;
    if (!assets.readText(file, text, error)) return false;
    json doc;
    if (std::string why; !parseJsonText(text, doc, why)) {
        error = file + ": /: " + why;
        return false;
    }
    std::vector<std::string> faults;
    read(doc, [&](const std::string& pointer, const std::string& message) {
        // An empty pointer means the whole document and is shown as "/".
        faults.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message);
    });
    if (faults.empty()) return true;
    error.clear();
    // Two faults become "first; second", with the separator only between them.
    for (size_t i = 0; i < faults.size(); ++i) error += (i ? "; " : "") + faults[i];
    return false;
}

namespace {

// Initialising this constant is what registers the loader; its value is not used, hence
// maybe_unused.
[[maybe_unused]] const bool kClipKind = Assets::registerKind<AnimationClip>(
    "clip", [](Assets& assets, std::string_view name, std::string& error) -> std::shared_ptr<const void> {
        auto clip = std::make_shared<AnimationClip>();
        std::string file = "anim/" + std::string(name) + ".clip.json";
        bool ok = readDataFile(assets, file, [&](const json& doc, const DataErrorSink& sink) { readClip(doc, "", *clip, sink); }, error);
        // After any fault the partly filled clip is dropped and null is returned, with the reasons
        // in error.
        return ok ? clip : nullptr;
    });

}  // namespace

void readAheadClips(Assets& assets, int threads) {
    // The folder and suffix must match the path the loader above builds, so change them together.
    assets.readAhead<AnimationClip>(assets.namesIn("anim", ".clip.json"), threads);
}

}  // namespace hh
