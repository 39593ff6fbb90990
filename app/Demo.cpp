#include "app/Commands.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <map>
#include <string_view>

namespace hh::app {

namespace {

// The channels the timeline prints; the console leaves them to it.
const std::vector<std::string> kTimelineChannels{"game", "scene", "ui", "ads"};

// Lines a reader of the story does not need: the advertising set-up and the loading
// behind each advertisement (the requests, the showing and the game's own lines stay),
// and scenes going away (the next load says it).
bool plumbing(std::string_view line) {
    static constexpr std::array kPrefixes{
        std::string_view{"ads: initialising the advertising SDK"},
        std::string_view{"ads: sandbox: SDK "},
        std::string_view{"ads: setting up the "},
        std::string_view{"ads: loading the "},
        std::string_view{"ads: creating the "},
        std::string_view{"scene: unloaded "},
    };
    return std::any_of(kPrefixes.begin(), kPrefixes.end(), [&](std::string_view p) { return line.starts_with(p); }) ||
           (line.starts_with("ads: ") && line.find(" failed to load (") != std::string_view::npos);
}

void printLine(float t, const std::string& line) {
    std::printf("%8.2f  %s\n", static_cast<double>(t), line.c_str());
}

// Puts the interface panels (objects named "...Panel") on the timeline as they come up
// and go away.
class PanelWatch : public Service {
public:
    void endFrame(World& w) override {
        std::map<std::string, bool> now;
        for (Object* o : w.allObjects(true))
            if (o->name().ends_with("Panel")) now[o->path()] = o->activeInHierarchy();
        for (auto& [path, up] : now) {
            auto it = shown_.find(path);
            const bool was = it != shown_.end() && it->second;
            if (up != was) printLine(w.time().time(), "panel: " + path + (up ? " up" : " down"));
        }
        for (auto& [path, up] : shown_)
            if (up && !now.contains(path)) printLine(w.time().time(), "panel: " + path + " gone with its scene");
        shown_ = std::move(now);
    }

private:
    std::map<std::string, bool> shown_;
};

}  // namespace

// Plays a demo road (assets/demo/ROAD_road.json) headless and prints its timeline,
// each line with its game time: the story's steps, the game's own log lines, panels
// and advertisement requests; with verbose also the advertising plumbing. Lines of the
// timeline's channels are printed once, by the timeline; the console prints the other
// channels (only warnings and errors, unless verbose).
int runDemo(const HostOptions& options, bool verbose, const std::string& road) {
    auto world = makeWorld(options);
    if (!world) return 2;
    std::string error;
    auto script = world->assets().resolve("demo/" + road + "_road.json", error);
    ScenarioRunner runner(*world, options.dt);
    if (script.empty() || !runner.load(script.string(), error)) {
        std::cerr << "hushhouse demo: " << error << "\n";
        return 2;
    }
    std::string first = options.scene.empty() ? runner.scene() : options.scene;
    if (first.empty()) first = firstScene(*world);
    if (!verbose) setConsoleLogLevel(LogLevel::Warn);
    setConsoleMutedChannels(kTimelineChannels);
    std::cout << "demo: " << first << ", " << options.dt << " s per frame\n";
    {
        LogCapture load;
        if (!world->scenes().loadNow(first)) {
            setConsoleMutedChannels({});
            for (auto& e : load.entries()) std::cerr << e.channel << ": " << e.message << "\n";
            return 2;
        }
    }
    world->provide(std::make_unique<PanelWatch>());
    runner.setTimeline(
        [verbose](float t, const std::string& line) {
            if (verbose || !plumbing(line)) printLine(t, line);
        },
        kTimelineChannels);
    int status = runner.run(options.trace);
    setConsoleMutedChannels({});
    Scene* s = world->scenes().activeScene();
    std::cout << "demo: ended in " << (s ? s->name() : "no scene") << " at game time " << world->time().time()
              << " s, time scale " << world->time().timeScale() << "\n";
    return status;
}

}  // namespace hh::app
