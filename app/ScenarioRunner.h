#pragma once
// The scenario runner: plays a script of timed steps against a scene and checks
// expectations. The script format is documented in README.md ("Scenario scripts").
// Scripts come from outside: every field is type-checked when the script is read, and
// the time, frames and depth a script can ask for are bounded.

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hh::app {

inline constexpr double kMaxRunSeconds = 3600;         // run time a script may ask for
inline constexpr double kMaxRunFrames = 1'000'000;     // frames a script may ask for at the run's step
inline constexpr double kMinStep = 1e-4, kMaxStep = 1;  // the fixed real step of a run, seconds

class ScenarioRunner {
public:
    // An action changes the world; an expectation answers a failure message or nothing.
    // Both receive the whole step object. Services add their own with the registrars.
    using Handler = std::function<std::optional<std::string>(World&, const nlohmann::json& step)>;
    static void addAction(const std::string& name, Handler h);
    static void addExpectation(const std::string& name, Handler h);

    // An action that runs over frames (bounded by the step's "timeout", default 10 s,
    // counted in full in the run's time limit): start is called once and answers the
    // function called every frame until it says done or fails; when the time is out it
    // is called once more with timedOut, to let go of what it holds. check reads the step's
    // own fields when the script is read; it answers a message naming the field.
    struct Progress {
        bool done = false;
        std::optional<std::string> error;  // fails the step at once
        std::string where;                 // where it stands, for the time-out message
    };
    using Stepper = std::function<Progress(bool timedOut)>;
    using Starter = std::function<Stepper(World&, const nlohmann::json& step)>;
    using Checker = std::function<std::optional<std::string>(const nlohmann::json& step)>;
    static void addFrameAction(const std::string& name, Checker check, Starter start);
    // The registered steps, for drivers other than a script (the bot): null when no
    // action or frame action has that name.
    static const Handler* action(const std::string& name);
    static const Starter* frameAction(const std::string& name);

    ScenarioRunner(World& world, float dt) : world_(world), dt_(dt) {}

    // Reads a script; false with a message naming the file and the place.
    bool load(const std::string& path, std::string& error);
    // The same for a script's text; label names it in messages.
    bool parse(const std::string& text, const std::string& label, std::string& error);
    const std::string& scene() const { return scene_; }
    double plannedSeconds() const { return planned_; }  // the longest the script can run

    // Opens the trace (JSON lines); false with a message naming the file.
    bool openTrace(const std::string& path, std::string& error);
    // Runs every step (the scene must be loaded); prints each failed expectation with
    // its step. Returns the exit status: 0 when every expectation held, 1 when one
    // failed, 2 when the trace cannot be written. A non-empty tracePath opens it first.
    int run(const std::string& tracePath = {});

    // Called with the game time for each step's "note" and each line of the engine log
    // on the given channels: what the demo prints as its timeline.
    using Timeline = std::function<void(float gameTime, const std::string& line)>;
    void setTimeline(Timeline t, std::vector<std::string> channels) {
        timeline_ = std::move(t);
        timelineChannels_ = std::move(channels);
    }

private:
    std::optional<std::string> checkStep(const nlohmann::json& s, const std::string& p);
    std::optional<std::string> checkExpectation(const nlohmann::json& e, const std::string& p);
    void advanceTo(double t);
    void frame();
    void drainLog();
    std::optional<std::string> perform(const nlohmann::json& step);
    std::optional<std::string> check(const nlohmann::json& expectation);
    void trace(const std::string& kind, const std::string& text);

    World& world_;
    float dt_;
    std::string file_;
    std::string scene_;
    nlohmann::json steps_ = nlohmann::json::array();
    double duration_ = 0;
    double planned_ = 0;
    double now_ = 0;
    // The engine log is taken line by line as it comes; only what the script's "log"
    // expectations ask about is kept, so a long run costs the same per frame.
    LogCapture log_;
    std::map<std::string, bool> logContains_;  // text -> some line contained it
    std::map<std::string, int> logEquals_;     // message -> lines equal to it
    std::string tracePath_;
    std::ofstream trace_;
    Timeline timeline_;
    std::vector<std::string> timelineChannels_;
};

// Lookups shared with the step handlers: any object by path (active or not) and a
// component of an object by its registered class name.
Object* findObject(World& world, const std::string& path);
std::string jsonText(const nlohmann::json& v);  // a string as it is, anything else as JSON
Component* findComponent(Object& o, const std::string& className);

}  // namespace hh::app
