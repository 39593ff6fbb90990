// Cold start of the app headless, as the host makes it (services from the settings, the
// SQLite store in a data directory, the build list): to the first frame of the splash,
// and on through the consent step and the menu to the first playable frame of
// "DemonRealm". The splash's 5 s, the consent step's 4 s and the menu's 6 s loading
// panel are the game's own waits and are skipped: each scene moves on at its first
// frame. What is left is loading, creation, start and one frame of each scene. The
// process's own start (loading the executable, the class registry) is not in here:
// time `hushhouse check` for that.

#include "game/ads/Ads_Manager.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/MeshData.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// One data directory for the whole run, removed when the benchmarks end.
struct DataDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hh_bench_shell_" + std::to_string(::getpid()));
    DataDir() { std::filesystem::create_directories(path); }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& dataDir() {
    static const DataDir dir;
    return dir.path;
}

std::unique_ptr<hh::World> makeWorld(const std::filesystem::path& data = dataDir()) {
    hh::game::Ads_Manager::resetProcessState();
    auto world = std::make_unique<hh::World>(hh::WorldConfig{hh::defaultAssetsRoot(), 1, kStep});
    world->provide<hh::Store>(hh::openSqliteStore(data));
    hh::ServicesConfig services;
    services.dataDir = data;
    std::string error;
    if (!hh::provideServices(*world, services, error) || !world->scenes().loadBuildList(&error)) return nullptr;
    return world;
}

// Loads the scene and runs its first frame; false when it did not load.
bool enter(hh::World& world, const char* scene) {
    if (!world.scenes().loadNow(scene)) return false;
    world.step(kStep);
    return true;
}

void BM_ColdStartToSplashFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = makeWorld();
        if (!world || !enter(*world, "Splash")) return state.SkipWithError("the splash did not load");
        benchmark::DoNotOptimize(world->time().frameCount());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToSplashFrame)->Unit(benchmark::kMillisecond);

void BM_ColdStartToHouseFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = makeWorld();
        if (!world) return state.SkipWithError("no world");
        for (const char* scene : {"Splash", "Consent", "Mode_Selection", "DemonRealm"})
            if (!enter(*world, scene)) return state.SkipWithError(scene);
        benchmark::DoNotOptimize(world->find("Player"));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToHouseFrame)->Unit(benchmark::kMillisecond);

// Start-up, phase by phase, each phase timed on its own (ms, the mean per iteration):
//   process   `hushhouse --help`: exec, the shared libraries, static registration, exit
//   world     the world as the host makes it: SQLite store, services, build list
//   parse     reading and parsing scenes/DemonRealm.json
//   objects   making and checking its objects and fields, its assets already loaded
//   assets    loading the assets it names (sounds, animators, prefabs), once per world;
//             its render meshes are only found there
//   start     creation, activation and start of its objects (the rest of the load,
//             with the mesh taken from the data directory)
//   frame     its first frame (the basement is added: its mesh is taken too)
//   meshes    reading the render meshes, which the window's first frame does and no
//             headless run does
//   bake      baking the mesh of both afresh / taking it from the data directory
// Then the whole, each measured straight and not as a sum of the above:
//   house     in process: world, "DemonRealm" loaded with the mesh cached, first frame
//   teardown  in process: that world destroyed (part of every command's run)
//   check_inproc  in process: world, every scene of the build list checked (meshes read, as `check` does)
//   sim       `hushhouse sim DemonRealm` for one frame, the mesh cached / not cached
//   check     `hushhouse check`
#ifdef HH_APP_EXE
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Runs the executable with its output thrown away; the wall-clock milliseconds, or -1
// when it could not start or failed.
double runApp(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string exe = HH_APP_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto started = Clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return msSince(started);
}

void BM_ColdStartPhases(benchmark::State& state) {
    hh::setConsoleLogLevel(hh::LogLevel::Warn);
    const std::filesystem::path data = dataDir() / "phases";
    const std::filesystem::path cold = dataDir() / "phases_cold";
    std::filesystem::create_directories(data);
    const std::filesystem::path script = dataDir() / "one_frame.json";
    std::ofstream(script) << R"({"scene": "DemonRealm", "duration": 0.016})";
    const std::string dataArg = "--data-dir=" + data.string(), coldArg = "--data-dir=" + cold.string();
    // The cache the cached runs take the mesh from.
    if (runApp({"sim", "DemonRealm", "--script", script.string(), dataArg}) < 0)
        return state.SkipWithError("hushhouse sim failed");

    std::map<std::string, double> sum;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(cold);
        state.ResumeTiming();
        sum["process"] += runApp({"--help"});
        sum["sim"] += runApp({"sim", "DemonRealm", "--script", script.string(), dataArg});
        sum["sim_nocache"] += runApp({"sim", "DemonRealm", "--script", script.string(), coldArg});
        sum["check"] += runApp({"check", dataArg});

        auto t = Clock::now();
        auto world = makeWorld(data);
        sum["world"] += msSince(t);
        if (!world) return state.SkipWithError("no world");
        t = Clock::now();
        std::string text, error;
        nlohmann::json doc;
        if (!world->assets().readText("scenes/DemonRealm.json", text, error) || !hh::parseJsonText(text, doc, error))
            return state.SkipWithError(error.c_str());
        const double parse = msSince(t);
        sum["parse"] += parse;
        t = Clock::now();
        if (!world->scenes().check("DemonRealm").empty()) return state.SkipWithError("DemonRealm has errors");
        const double firstCheck = msSince(t);
        t = Clock::now();
        world->scenes().check("DemonRealm");
        const double secondCheck = msSince(t);
        sum["assets"] += firstCheck - secondCheck;
        sum["objects"] += secondCheck - parse;  // a check reads and parses the file too
        auto& nav = hh::NavMeshWorld::of(*world);
        nav.setCacheDir(data);  // as the host does; the first run above filled it
        t = Clock::now();
        if (!world->scenes().loadNow("DemonRealm")) return state.SkipWithError("DemonRealm did not load");
        sum["start"] += msSince(t) - secondCheck;
        t = Clock::now();
        world->step(kStep);  // adds the basement, so the mesh is taken again
        sum["frame"] += msSince(t);
        t = Clock::now();
        for (const hh::MeshRenderer* r : hh::RenderWorld::of(*world).renderers()) benchmark::DoNotOptimize(r->geometry());
        sum["meshes"] += msSince(t);
        nav.setCacheDir({});
        t = Clock::now();
        nav.bake();
        sum["bake"] += msSince(t);
        nav.setCacheDir(data);
        t = Clock::now();
        nav.bake();
        sum["bake_cached"] += msSince(t);
        world.reset();

        t = Clock::now();
        world = makeWorld(data);
        hh::NavMeshWorld::of(*world).setCacheDir(data);
        if (!world->scenes().loadNow("DemonRealm")) return state.SkipWithError("DemonRealm did not load");
        world->step(kStep);
        sum["house"] += msSince(t);
        t = Clock::now();
        world.reset();
        sum["teardown"] += msSince(t);

        t = Clock::now();
        world = makeWorld(data);
        world->assets().setReadEverythingNow(true);  // as the command does
        hh::readAheadMeshes(world->assets(), 3);
        hh::readAheadClips(world->assets(), 1);
        hh::readAheadMaterials(world->assets(), 1);
        for (const auto& errors : world->scenes().checkAll(world->scenes().buildList()))
            if (!errors.empty()) return state.SkipWithError(errors.front().c_str());
        sum["check_inproc"] += msSince(t);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    for (auto& [name, ms] : sum) state.counters[name] = ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColdStartPhases)->Unit(benchmark::kMillisecond)->Iterations(20);
#endif

// Every clip and animator of the game read into a fresh asset cache: the data files' own
// share of a start, without the scene around them.
void BM_LoadAnimAssets(benchmark::State& state) {
    hh::setConsoleLogLevel(hh::LogLevel::Warn);
    const std::filesystem::path root = hh::defaultAssetsRoot();
    std::vector<std::string> clips, animators;
    for (auto& entry : std::filesystem::directory_iterator(root / "anim")) {
        const std::string name = entry.path().filename().string();
        auto stem = [&](std::string_view suffix) -> std::string {
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return {};
            return name.substr(0, name.size() - suffix.size());
        };
        if (auto c = stem(".clip.json"); !c.empty()) clips.push_back(c);
        if (auto a = stem(".animator.json"); !a.empty()) animators.push_back(a);
    }
    std::sort(clips.begin(), clips.end());
    std::sort(animators.begin(), animators.end());
    for (auto _ : state) {
        hh::Assets assets(root);
        for (const std::string& c : clips)
            if (!assets.load<hh::AnimationClip>(c)) return state.SkipWithError(c.c_str());
        for (const std::string& a : animators)
            if (!assets.load<hh::AnimatorController>(a)) return state.SkipWithError(a.c_str());
    }
    state.counters["files"] = static_cast<double>(clips.size() + animators.size());
}
BENCHMARK(BM_LoadAnimAssets)->Unit(benchmark::kMicrosecond);

}  // namespace
