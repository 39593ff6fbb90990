#pragma once
// The scenario runner: plays a script of timed steps against a scene and checks
// expectations. The script format is documented in README.md ("Scenario scripts").

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace hh::app {

class ScenarioRunner {
public:
    // An action changes the world; an expectation answers a failure message or nothing.
    // Both receive the whole step object. Services add their own with the registrars.
    using Handler = std::function<std::optional<std::string>(World&, const nlohmann::json& step)>;
    static void addAction(const std::string& name, Handler h);
    static void addExpectation(const std::string& name, Handler h);

    ScenarioRunner(World& world, float dt) : world_(world), dt_(dt) {}

    // Parses a script; false with a message naming the file and the place.
    bool load(const std::string& path, std::string& error);
    const std::string& scene() const { return scene_; }
    // Runs every step (the scene must be loaded); prints each failed expectation with
    // its step. Returns the exit status: 0 when every expectation held.
    int run(const std::string& tracePath = {});

    // Called with the game time for each step's "note" and each line of the engine log
    // on the given channels: what the demo prints as its timeline.
    using Timeline = std::function<void(float gameTime, const std::string& line)>;
    void setTimeline(Timeline t, std::vector<std::string> channels) {
        timeline_ = std::move(t);
        timelineChannels_ = std::move(channels);
    }

private:
    void advanceTo(double t);
    void frame();
    std::optional<std::string> perform(const nlohmann::json& step);
    std::optional<std::string> check(const nlohmann::json& expectation);
    void trace(const std::string& kind, const std::string& text);

    World& world_;
    float dt_;
    std::string file_;
    std::string scene_;
    nlohmann::json steps_ = nlohmann::json::array();
    double duration_ = 0;
    double now_ = 0;
    LogCapture log_;
    size_t logSeen_ = 0;
    size_t timelineSeen_ = 0;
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
