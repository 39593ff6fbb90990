/*
 * Plays a scripted scenario against a world: it advances the world by a fixed step, performs the
 * script's actions at their times and checks its expectations. Actions, frame actions and
 * expectations sit in registries by name, which must be filled before parsing because unknown
 * names are refused. load reads the file, and parse checks each step and works out the longest run
 * time; run relies on those checks and reads the fields without testing them again. Parsing also
 * notes which log texts to watch for, since log lines are not kept once drained.
 */
#include "app/ScenarioRunner.h"

#include "app/ScriptInput.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace hh::app {

using nlohmann::json;

namespace {

// The map is a local static, built on first use, so handlers can be registered from static
// initialisers in other source files whatever order those run in.
std::map<std::string, ScenarioRunner::Handler>& actions() {
    static std::map<std::string, ScenarioRunner::Handler> m;
    return m;
}
std::map<std::string, ScenarioRunner::Handler>& expectations() {
    static std::map<std::string, ScenarioRunner::Handler> m;
    return m;
}

// An action that goes on over several frames: check looks at the step's fields during parsing,
// start gives the function that run calls until the action is done.
struct FrameAction {
    ScenarioRunner::Checker check;
    ScenarioRunner::Starter start;
};
std::map<std::string, FrameAction>& frameActions() {
    static std::map<std::string, FrameAction> m;
    return m;
}

constexpr double kDefaultTimeout = 10;  // seconds of a waitUntil or a frame action without "timeout"
constexpr double kMaxCompared = 1e300;  // bounds of the numbers an expectation compares with

// Accepts a number or a flat list of numbers. An empty list passes, a nested one does not.
bool allNumbers(const json& v) {
    if (v.is_number()) return true;
    if (!v.is_array()) return false;
    return std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); });
}

}  // namespace

// Registering a name again replaces the earlier handler.
void ScenarioRunner::addAction(const std::string& name, Handler h) { actions()[name] = std::move(h); }
void ScenarioRunner::addExpectation(const std::string& name, Handler h) { expectations()[name] = std::move(h); }
void ScenarioRunner::addFrameAction(const std::string& name, Checker check, Starter start) {
    frameActions()[name] = FrameAction{std::move(check), std::move(start)};
}

// The pointer stays valid when more actions are added, as map entries do not move.
const ScenarioRunner::Handler* ScenarioRunner::action(const std::string& name) {
    auto it = actions().find(name);
    return it == actions().end() ? nullptr : &it->second;
}
const ScenarioRunner::Starter* ScenarioRunner::frameAction(const std::string& name) {
    auto it = frameActions().find(name);
    return it == frameActions().end() ? nullptr : &it->second.start;
}

// A string comes out without its quotes, any other value as JSON text.
std::string jsonText(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The persistent scene is searched first and then the loaded scenes in order, so when a path
// exists in several of them the first match wins.
Object* findObject(World& world, const std::string& path) {
    if (auto* o = world.scenes().persistentScene()->find(path)) return o;
    for (auto* s : world.scenes().loadedScenes())
        if (auto* o = s->find(path)) return o;
    return world.find(path);  // a bare name of an active object anywhere
}

// Compares the exact class name and skips components without class info. With several of one class
// the first is returned.
Component* findComponent(Object& o, const std::string& className) {
    for (auto& c : o.components())
        if (auto* info = c->classInfo(); info && info->name == className) return c.get();
    return nullptr;
}

bool ScenarioRunner::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script";
        return false;
    }
    // Read in chunks and stop once past the limit, so that a device or a huge file is
    // refused unread (and a small script costs only its own size).
    std::string text;
    char chunk[64 * 1024];
    // The text may end up to one chunk beyond the limit. It is not cut to fit, so its size still
    // shows that the script is too long.
    while (in && text.size() <= kMaxScriptBytes) {
        in.read(chunk, sizeof chunk);
        // The last read is usually short and sets the fail state, yet its bytes count; gcount
        // tells how many there are.
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets only the eof and fail bits, so bad() singles out a real read error.
    if (in.bad()) {
        error = path + ": cannot read the script";
        return false;
    }
    return parse(text, path, error);
}

// The shared fields of an expectation (as a step or inside "waitUntil"); a "log"
// expectation also says what the runner must watch the log for.
std::optional<std::string> ScenarioRunner::checkExpectation(const json& e, const std::string& p) {
    // Puts the step's JSON pointer in front of a message and passes "no error" through.
    auto at = [&](std::optional<std::string> msg) {
        return msg ? std::optional<std::string>(p + ": " + *msg) : std::nullopt;
    };
    if (!e.contains("expect") || !e["expect"].is_string())
        return p + "/expect: expected the name of an expectation" +
               (e.contains("expect") ? ", found " + jsonTypeName(e["expect"]) : std::string());
    const std::string kind = e["expect"].get<std::string>();
    // This applies to "log" too: it has to be registered to be accepted, although check answers it
    // without calling a handler.
    if (!expectations().count(kind)) return p + "/expect: unknown expectation '" + kind + "'";
    // Only receives the values while their type and range are checked; it is not used afterwards.
    double number = 0;
    if (auto m = at(optNumber(e, "tolerance", number, 0, kMaxCompared))) return m;
    for (const char* k : {"greaterThan", "lessThan"})
        if (auto m = at(optNumber(e, k, number, -kMaxCompared, kMaxCompared))) return m;
    if (e.contains("near") && !allNumbers(e["near"])) return p + "/near: expected a number or a list of numbers";
    if (kind == "log") {
        std::string text;
        long long count = 0;
        if (auto m = at(optText(e, "contains", text))) return m;
        if (auto m = at(optText(e, "equals", text))) return m;
        if (auto m = at(optInt(e, "count", count, 0, 1'000'000'000))) return m;
        // emplace leaves an existing entry alone, so expectations with the same text share one.
        // When both fields are given "contains" wins, and check decides in the same order.
        if (e.contains("contains")) logContains_.emplace(e["contains"].get<std::string>(), false);
        else if (e.contains("equals")) logEquals_.emplace(e["equals"].get<std::string>(), 0);
        else return p + ": \"log\" needs \"contains\" or \"equals\"";
    }
    return std::nullopt;
}

std::optional<std::string> ScenarioRunner::checkStep(const json& s, const std::string& p) {
    if (!s.is_object()) return p + ": a step is an object, found " + jsonTypeName(s);
    // Each contains() adds 0 or 1, so a step with both "do" and "wait" gives 2 and is refused.
    int kinds = s.contains("do") + s.contains("expect") + s.contains("waitUntil") + s.contains("wait");
    if (kinds > 1 || (kinds == 0 && !s.contains("note")))
        return p + ": a step has exactly one of \"do\", \"expect\", \"waitUntil\", \"wait\" (or only a \"note\")";
    auto at = [&](std::optional<std::string> msg) {
        return msg ? std::optional<std::string>(p + ": " + *msg) : std::nullopt;
    };
    std::string text;
    double seconds = 0;
    if (auto m = at(optText(s, "note", text))) return m;
    for (const char* k : {"at", "after", "wait", "timeout"})
        if (auto m = at(optNumber(s, k, seconds, 0, kMaxRunSeconds))) return m;
    if (s.contains("do")) {
        if (!s["do"].is_string()) return p + "/do: expected the name of an action, found " + jsonTypeName(s["do"]);
        const std::string name = s["do"].get<std::string>();
        // Frame actions are looked up before plain ones, as in run, so a name in both registries
        // means the frame action. A plain action has no checker; its handler is the first to see
        // its fields.
        if (auto it = frameActions().find(name); it != frameActions().end()) {
            if (auto m = at(it->second.check(s))) return m;
        } else if (!actions().count(name)) {
            return p + "/do: unknown action '" + name + "'";
        }
    }
    if (s.contains("expect"))
        if (auto m = checkExpectation(s, p)) return m;
    if (s.contains("waitUntil")) {
        if (!s["waitUntil"].is_object())
            return p + "/waitUntil: expected an expectation object, found " + jsonTypeName(s["waitUntil"]);
        if (auto m = checkExpectation(s["waitUntil"], p + "/waitUntil")) return m;
    }
    return std::nullopt;
}

bool ScenarioRunner::parse(const std::string& text, const std::string& label, std::string& error) {
    file_ = label;
    auto bad = [&](const std::string& ptr, const std::string& msg) {
        error = label + ": " + ptr + ": " + msg;
        return false;
    };
    // Tested first because the frame count below divides by dt_. The bounds are narrowed to float
    // like dt_ itself, so that a step equal to a bound is not refused through rounding.
    if (!(dt_ >= static_cast<float>(kMinStep) && dt_ <= static_cast<float>(kMaxStep)))
        return bad("/", "the run's step of " + numberText(dt_) + " s is outside " + numberText(kMinStep) + " to " +
                            numberText(kMaxStep) + " s");
    std::optional<json> parsed = parseScript(text, label, error);
    if (!parsed) return false;
    const json& doc = *parsed;
    if (!doc.is_object()) return bad("/", "a script is an object with \"scene\" and \"steps\"");
    if (auto m = optText(doc, "scene", scene_)) return bad("/scene", *m);
    if (auto m = optNumber(doc, "duration", duration_, 0, kMaxRunSeconds)) return bad("/duration", *m);
    if (doc.contains("expectFailure") && !doc["expectFailure"].is_boolean())
        return bad("/expectFailure", "expected true or false, found " + jsonTypeName(doc["expectFailure"]));
    if (doc.contains("steps") && !doc["steps"].is_array())
        return bad("/steps", "expected a list of steps, found " + jsonTypeName(doc["steps"]));
    steps_ = doc.contains("steps") ? doc["steps"] : json::array();

    // The longest the run can take: each waitUntil counted at its whole time-out.
    auto within = [&](double t, const std::string& ptr) {
        if (t > kMaxRunSeconds)
            return bad(ptr, "the run would last " + numberText(t) + " s, more than " + numberText(kMaxRunSeconds) + " s");
        // Seconds alone do not bound the work: 100 s at a step of 0.02 s are 5000 frames, and a
        // smaller step needs more.
        if (t / dt_ > kMaxRunFrames)
            return bad(ptr, "the run would take " + numberText(std::ceil(t / dt_)) + " frames of " + numberText(dt_) +
                                " s, more than " + numberText(kMaxRunFrames));
        return true;
    };
    // Follows the clock as run would at its slowest. For {"at": 5}, then {"after": 2, "wait": 1},
    // then a waitUntil without a timeout, t goes 5, 8, 18. An "at" that has already passed does
    // not turn the clock back, hence the max.
    double t = 0;
    for (size_t i = 0; i < steps_.size(); ++i) {
        const json& s = steps_[i];
        std::string p = "/steps/" + std::to_string(i);
        if (auto m = checkStep(s, p)) {
            error = label + ": " + *m;
            return false;
        }
        if (s.contains("at")) t = std::max(t, s["at"].get<double>());
        else if (s.contains("after")) t += s["after"].get<double>();
        if (s.contains("wait")) t += s["wait"].get<double>();
        // checkStep has passed, so "do" is known to be a string here.
        if (s.contains("waitUntil") || (s.contains("do") && frameActions().count(s["do"].get<std::string>())))
            t += s.contains("timeout") ? s["timeout"].get<double>() : kDefaultTimeout;
        if (!within(t, p)) return false;
    }
    // "duration" can only lengthen a run; steps that need more time are still played in full.
    planned_ = std::max(t, duration_);
    return within(planned_, "/duration");
}

bool ScenarioRunner::openTrace(const std::string& path, std::string& error) {
    // Closing a stream that is not open sets its fail bit, so the state is cleared before the file
    // is opened.
    trace_.close();
    trace_.clear();
    trace_.open(path, std::ios::out | std::ios::trunc);
    if (!trace_) {
        error = path + ": cannot write the trace (" + std::strerror(errno) + ")";
        return false;
    }
    // Set only on success, so that run tries again after a failed attempt at the same path.
    tracePath_ = path;
    return true;
}

// Writes one JSON object per line, stamped with the runner's own clock, and does nothing when no
// trace is open.
void ScenarioRunner::trace(const std::string& kind, const std::string& text) {
    if (!trace_.is_open()) return;
    trace_ << json{{"t", now_}, {"frame", world_.time().frameCount()}, {"kind", kind}, {"text", text}}.dump() << "\n";
}

// Takes the lines logged since the last call: to the trace and the timeline, and into
// what the log expectations ask about. Nothing else of them is kept.
void ScenarioRunner::drainLog() {
    for (auto& e : log_.take()) {
        // Both tests look at the message alone; the channel is put in front only for the timeline
        // and the trace. A "contains" text stays seen once it has been found.
        if (auto it = logEquals_.find(e.message); it != logEquals_.end()) ++it->second;
        for (auto& [text, seen] : logContains_) seen = seen || e.message.find(text) != std::string::npos;
        if (timeline_ && std::find(timelineChannels_.begin(), timelineChannels_.end(), e.channel) != timelineChannels_.end())
            timeline_(world_.time().time(), e.channel + ": " + e.message);
        trace("log", e.channel + ": " + e.message);
    }
}

// The clock moves on before the log is drained, so lines logged during a step carry the time at
// its end.
void ScenarioRunner::frame() {
    world_.step(dt_);
    now_ += dt_;
    drainLog();
}

// The half step makes it stop at the frame nearest to t, and keeps small rounding errors in now_
// from adding a frame. With a step of 0.25 s, 0.6 ends at 0.5 and 0.7 ends at 0.75. A time already
// reached plays no frame.
void ScenarioRunner::advanceTo(double t) {
    while (now_ + dt_ * 0.5 < t) frame();
}

// parse has made sure that the name is registered; for an unknown one the [] would add an empty
// handler, and calling that throws.
std::optional<std::string> ScenarioRunner::perform(const json& step) {
    return actions()[step["do"].get<std::string>()](world_, step);
}

std::optional<std::string> ScenarioRunner::check(const json& e) {
    if (e["expect"] == "log") {
        // A line logged since the run began: "contains" a text, or "count" lines equal to "equals".
        drainLog();
        // Actions can log between frames, so the drain above is needed to see their lines in the
        // same step.
        if (e.contains("contains")) {
            const std::string text = e["contains"].get<std::string>();
            if (logContains_[text]) return std::nullopt;
            return "no log line contains \"" + text + "\"";
        }
        const std::string text = e["equals"].get<std::string>();
        int n = logEquals_[text];
        // Without "count" one line is enough; with it the number must match exactly, so 0 demands
        // that the line never appeared. Counts only grow: if a frame takes the count from 1 to 3,
        // a waitUntil for 2 can no longer come true.
        if (e.contains("count") ? n == e["count"].get<long long>() : n > 0) return std::nullopt;
        return "log line \"" + text + "\" appears " + std::to_string(n) + " time(s)";
    }
    return expectations()[e["expect"].get<std::string>()](world_, e);
}

// Answers 0 when no step failed, 1 when some did and 2 when the trace cannot be opened or written.
// A failed step is reported and the run goes on with the next one.
int ScenarioRunner::run(const std::string& tracePath) {
    // Opening truncates the file, so a trace already open at this path is carried on and keeps its
    // lines.
    if (!tracePath.empty() && tracePath != tracePath_) {
        std::string error;
        if (!openTrace(tracePath, error)) {
            std::cerr << error << "\n";
            return 2;
        }
    }
    int failures = 0, checks = 0;
    double last = 0;
    auto fail = [&](size_t i, const std::string& msg) {
        ++failures;
        std::cout << "FAIL " << file_ << ": /steps/" << i << " (t=" << std::fixed << std::setprecision(2) << now_
                  << " s): " << msg << "\n";
        trace("fail", "step " + std::to_string(i) + ": " + msg);
    };
    // Takes in what was logged before the first step, so that log expectations cover those lines
    // too.
    drainLog();
    for (size_t i = 0; i < steps_.size(); ++i) {
        const json& s = steps_[i];
        if (s.contains("at")) advanceTo(s["at"].get<double>());
        else if (s.contains("after")) advanceTo(last + s["after"].get<double>());
        last = now_;
        trace("step", s.dump());
        if (timeline_ && s.contains("note")) timeline_(world_.time().time(), "> " + s["note"].get<std::string>());
        if (s.contains("wait")) {
            advanceTo(now_ + s["wait"].get<double>());
        } else if (s.contains("do") && frameActions().count(s["do"].get<std::string>())) {
            const std::string name = s["do"].get<std::string>();
            double timeout = s.contains("timeout") ? s["timeout"].get<double>() : kDefaultTimeout;
            double end = now_ + timeout;
            Stepper step = frameActions()[name].start(world_, s);
            // Asked once before any frame is played, so an action that is already done takes no
            // time. With a timeout of 1 s and a step of 0.25 s it is asked again after each of up
            // to 4 frames.
            Progress p = step(false);
            while (!p.done && !p.error && now_ < end) {
                frame();
                p = step(false);
            }
            // The time is up: true marks the last call, and its answer replaces the earlier one.
            // An action that reports done now still succeeds.
            if (!p.done && !p.error) p = step(true);
            if (p.error) fail(i, "action '" + name + "': " + *p.error);
            else if (!p.done) fail(i, "action '" + name + "': not done after " + numberText(timeout) + " s: " + p.where);
        } else if (s.contains("do")) {
            if (auto e = perform(s)) fail(i, "action '" + s["do"].get<std::string>() + "': " + *e);
        } else if (s.contains("expect")) {
            // Only "expect" and "waitUntil" count as checks. Actions can fail too, so the summary
            // may show more failures than expectations.
            ++checks;
            if (auto e = check(s)) fail(i, *e);
        } else if (s.contains("waitUntil")) {
            ++checks;
            double timeout = s.contains("timeout") ? s["timeout"].get<double>() : kDefaultTimeout;
            double end = now_ + timeout;
            // Checked before the first frame, so a condition that already holds does not move the
            // clock, and a timeout of 0 means a single check.
            std::optional<std::string> e = check(s["waitUntil"]);
            while (e && now_ < end) {
                frame();
                e = check(s["waitUntil"]);
            }
            if (e) fail(i, "still not true after " + numberText(timeout) + " s: " + *e);
        }
        // The next step's "after" counts from here, the end of this step including its waiting.
        last = now_;
    }
    // Plays out the rest of "duration"; nothing happens when the steps have already taken longer.
    advanceTo(duration_);
    std::cout << "scenario " << file_ << ": " << checks << " expectation(s), " << failures << " failed\n";
    if (trace_.is_open()) {
        // Buffered lines reach the file only now, so a write error such as a full disk may not
        // show before the flush. It outranks failed steps in the exit status.
        trace_.flush();
        if (!trace_) {
            std::cerr << tracePath_ << ": writing the trace failed\n";
            return 2;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace hh::app
