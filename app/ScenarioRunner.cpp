#include "app/ScenarioRunner.h"

#include "platform/core/Registry.h"

#include <algorithm>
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

}  // namespace

void ScenarioRunner::addAction(const std::string& name, Handler h) { actions()[name] = std::move(h); }
void ScenarioRunner::addExpectation(const std::string& name, Handler h) { expectations()[name] = std::move(h); }

std::string jsonText(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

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
            return bad(p + "/do", "unknown action '" + jsonText(s["do"]) + "'");
        if (s.contains("expect") && !expectations().count(s["expect"].get<std::string>()))
            return bad(p + "/expect", "unknown expectation '" + jsonText(s["expect"]) + "'");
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
