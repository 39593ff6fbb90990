// Frame cost of drawing: a house-sized fixture (eight furnished rooms with lamps, the
// sun and the four character figures) stepped headless, and the same scene stepped and
// drawn in a window (under Xvfb, Mesa's software renderer), so that the cost of the
// drawing is the difference. The window benchmarks need the desktop client linked in
// (HH_HAVE_DESKTOP) and a display; without one they are skipped.

#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/store/Store.h"
#include "platform/render/MeshRenderer.h"

#ifdef HH_HAVE_DESKTOP
#include "bench/BenchWindow.h"
#endif

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using nlohmann::json;

json part(const std::string& name, const std::string& shape, json pos, json size, const std::string& material) {
    return {{"name", name},
            {"transform", {{"position", pos}}},
            {"components", json::array({{{"type", "MeshRenderer"}, {"shape", shape}, {"size", size}, {"material", material}}})}};
}

// Two rows of four 5 x 6 m rooms: floors, walls, a ceiling, twelve pieces of furniture
// and a lamp in each room.
std::string houseScene() {
    json objects = json::array();
    objects.push_back({{"name", "Camera"},
                       {"transform", {{"position", {2.5, 1.6, 0.6}}, {"rotation", {10, 20, 0}}}},
                       {"components", json::array({{{"type", "Camera"}, {"fieldOfView", 65}}})}});
    objects.push_back({{"name", "Sun"},
                       {"transform", {{"rotation", {50, 30, 0}}}},
                       {"components", json::array({{{"type", "Light"}, {"kind", "Directional"}, {"intensity", 0.4}}})}});
    objects.push_back({{"name", "Ambient"}, {"components", json::array({{{"type", "Light"}, {"kind", "Ambient"}, {"intensity", 0.5}}})}});
    const char* floors[] = {"Floor_Wood", "Floor_Tiles", "Floor_Carpet", "Floor_Wood"};
    const char* shapes[] = {"Box", "Cylinder", "Box", "Sphere", "Box", "Capsule"};
    const char* stuff[] = {"Furniture_Wood", "Fabric_Blue", "White_Gloss", "Metal"};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            double x0 = col * 5.0, z0 = row * 6.0, cx = x0 + 2.5, cz = z0 + 3;
            std::string room = "Room" + std::to_string(row * 4 + col);
            json children = json::array();
            children.push_back(part("Floor", "Box", {cx, -0.05, cz}, {5, 0.1, 6}, floors[(row * 4 + col) % 4]));
            children.push_back(part("Ceiling", "Box", {cx, 2.65, cz}, {5, 0.1, 6}, "Wall_Plain"));
            children.push_back(part("WallS", "Box", {cx, 1.3, z0}, {5, 2.6, 0.15}, "Wall_Wallpaper"));
            children.push_back(part("WallN", "Box", {cx, 1.3, z0 + 6}, {5, 2.6, 0.15}, "Wall_Wallpaper"));
            children.push_back(part("WallW", "Box", {x0, 1.3, cz - 1.8}, {0.15, 2.6, 2.4}, "Wall_Wallpaper"));
            children.push_back(part("WallW2", "Box", {x0, 1.3, cz + 1.8}, {0.15, 2.6, 2.4}, "Wall_Wallpaper"));
            for (int i = 0; i < 12; ++i) {
                double fx = x0 + 0.6 + (i % 4) * 1.2, fz = z0 + 0.8 + (i / 4) * 2.0;
                children.push_back(part("Thing" + std::to_string(i), shapes[i % 6], {fx, 0.4, fz}, {0.7, 0.8, 0.6}, stuff[i % 4]));
            }
            children.push_back({{"name", "Lamp"},
                                {"transform", {{"position", {cx, 2.3, cz}}}},
                                {"components", json::array({{{"type", "Light"}, {"kind", "Point"}, {"range", 7}, {"intensity", 0.9}}})}});
            objects.push_back({{"name", room}, {"children", children}});
        }
    const char* figures[] = {"MotherFigure", "FatherFigure", "BabyFigure", "PlayerFigure"};
    for (int i = 0; i < 4; ++i)
        objects.push_back({{"prefab", figures[i]},
                           {"name", std::string(figures[i])},
                           {"transform", {{"position", {1.5 + i * 1.0, 0, 4.5}}, {"rotation", {0, 200, 0}}}}});
    return json{{"objects", objects}}.dump();
}

std::unique_ptr<hh::World> makeHouse(benchmark::State& state) {
    auto world = std::make_unique<hh::World>(hh::WorldConfig{hh::defaultAssetsRoot()});
    std::vector<std::string> errors;
    if (!world->scenes().loadFromText(houseScene(), "house.json", hh::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "the house does not load" : errors.front().c_str());
        return nullptr;
    }
    return world;
}

void BM_HouseFrameHeadless(benchmark::State& state) {
    auto world = makeHouse(state);
    if (!world) return;
    world->step(1.0f / 60.0f);
    for (auto _ : state) world->step(1.0f / 60.0f);
    state.counters["renderers"] = static_cast<double>(world->findObjectsOfType<hh::MeshRenderer>().size());
}
BENCHMARK(BM_HouseFrameHeadless)->Unit(benchmark::kMillisecond);

#ifdef HH_HAVE_DESKTOP
// Shading: 0 every object in its plain colour (the floor of a frame's cost), 1 low,
// 2 medium, 3 high quality.
void setShading(hh::DesktopClient& client, int shading) {
    client.setConstantColour(shading == 0);
    if (shading > 0) client.setQuality(static_cast<hh::RenderQuality>(shading - 1));
}

// The CPU time of the whole process, all threads: the software renderer's threads do
// the shading, and their sum is steadier than the wall clock on a busy machine.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The calling thread's own CPU time: with Mesa's software renderer it runs the vertex
// shaders and bins the triangles, while its threads shade the pixels.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct FrameCost {
    double ms = 0, cpuMs = 0, mainMs = 0;
};

FrameCost drawnFrame(hh::DesktopClient& client) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = processCpuMs(), m0 = threadCpuMs();
    client.frame(1.0f / 60.0f);
    client.finish();  // the whole cost of the drawing lands in this frame
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), processCpuMs() - c0,
            threadCpuMs() - m0};
}

// Arguments: window width and height, and the shading (as setShading).
void BM_HouseFrameInWindow(benchmark::State& state) {
    auto world = makeHouse(state);
    if (!world) return;
    auto client = openWindow(*world, state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!client) return;
    setShading(*client, static_cast<int>(state.range(2)));
    client->frame(1.0f / 60.0f);
    client->frame(1.0f / 60.0f);  // shader variants built
    for (auto _ : state) {
        client->frame(1.0f / 60.0f);
        client->finish();
    }
    // With HH_SHOT_DIR set, the last frame is kept there for a look at each setting.
    if (const char* dir = std::getenv("HH_SHOT_DIR"))
        client->capture().writePng(std::filesystem::path(dir) / ("house-" + std::to_string(state.range(0)) + "x" +
                                                                 std::to_string(state.range(1)) + "-shading" +
                                                                 std::to_string(state.range(2)) + ".png"));
    auto s = client->stats();
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["lights"] = s.lightsUsed;
    state.counters["shadowedDraws"] = s.shadowedDraws;
    state.counters["shadowCasters"] = s.shadowCasters;
    state.counters["sunHiddenDraws"] = s.sunHiddenDraws;
    state.counters["sunAwayDraws"] = s.sunAwayDraws;
    state.counters["lampsWalledOff"] = s.lampsWalledOff;
    state.SetLabel(s.renderer);
}
BENCHMARK(BM_HouseFrameInWindow)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({1280, 720, 3})
    ->Args({640, 360, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The lit frame at a quality (argument: 1 low, 2 medium, 3 high) against the
// constant-colour frame of the same scene, drawn in turn in the same window so that the
// machine's noise falls on both alike. "ratio" is lit over constant colour.
void BM_HouseFrameAgainstConstantColour(benchmark::State& state) {
    auto world = makeHouse(state);
    if (!world) return;
    auto client = openWindow(*world, state, 1280, 720);
    if (!client) return;
    const int shading = static_cast<int>(state.range(0));
    for (int s : {0, shading}) {
        setShading(*client, s);
        drawnFrame(*client);
        drawnFrame(*client);
    }
    FrameCost flat, lit;
    for (auto _ : state) {
        setShading(*client, 0);
        FrameCost f = drawnFrame(*client);
        setShading(*client, shading);
        FrameCost l = drawnFrame(*client);
        flat.ms += f.ms;
        flat.cpuMs += f.cpuMs;
        flat.mainMs += f.mainMs;
        lit.ms += l.ms;
        lit.cpuMs += l.cpuMs;
        lit.mainMs += l.mainMs;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["constantMs"] = flat.ms / n;
    state.counters["litMs"] = lit.ms / n;
    state.counters["ratio"] = flat.ms > 0 ? lit.ms / flat.ms : 0;
    // The same over the CPU time of all threads.
    state.counters["constantCpuMs"] = flat.cpuMs / n;
    state.counters["litCpuMs"] = lit.cpuMs / n;
    state.counters["cpuRatio"] = flat.cpuMs > 0 ? lit.cpuMs / flat.cpuMs : 0;
    state.counters["constantMainMs"] = flat.mainMs / n;
    state.counters["litMainMs"] = lit.mainMs / n;
}
BENCHMARK(BM_HouseFrameAgainstConstantColour)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The house itself in a 1280 x 720 window, seen by the player from two places: the living
// room (arg 1 = 0) and the corridor's east end (1). Arg 0 picks the assets: 1 the
// project's, 0 a baseline tree named by HH_BENCH_BASELINE_ASSETS (an older assets/
// directory, e.g. from `git archive`), so that a change of the house's look is measured
// against the look before it in one run. Without the variable the baseline is skipped.
void BM_DemonRealmFrameInWindow(benchmark::State& state) {
    std::filesystem::path root = hh::defaultAssetsRoot();
    if (!state.range(0)) {
        const char* baseline = std::getenv("HH_BENCH_BASELINE_ASSETS");
        if (!baseline || !*baseline) {
            state.SkipWithError("set HH_BENCH_BASELINE_ASSETS to compare with an older house");
            return;
        }
        root = baseline;
    }
    auto world = std::make_unique<hh::World>(hh::WorldConfig{root});
    world->provide<hh::Store>(std::make_unique<hh::MemoryStore>());
    world->scenes().loadBuildList();
    if (!world->scenes().loadNow("DemonRealm")) {
        state.SkipWithError("the house does not load");
        return;
    }
    auto client = openWindow(*world, state);
    if (!client) return;
    const hh::Vec3 at[] = {{13.2f, 0.9f, 5.3f}, {19.3f, 0.9f, 7.0f}};
    const float yaw[] = {240, 270};
    auto* player = world->find("Player");
    auto place = [&] {
        if (!player) return;
        player->transform().setPosition(at[state.range(1)]);
        player->transform().setEulerAngles({0, yaw[state.range(1)], 0});
    };
    for (int i = 0; i < 3; ++i) {
        place();
        client->frame(1.0f / 60.0f);
    }
    for (auto _ : state) {
        place();
        client->frame(1.0f / 60.0f);
        client->finish();
    }
    auto s = client->stats();
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    // With HH_SHOT_DIR set, the place is kept there at each quality, for a look at what
    // each one gives up.
    const char* dir = std::getenv("HH_SHOT_DIR");
    if (!dir || !state.range(0)) return;
    for (auto q : {hh::RenderQuality::Low, hh::RenderQuality::Medium, hh::RenderQuality::High}) {
        client->setQuality(q);
        for (int i = 0; i < 2; ++i) {
            place();
            client->frame(1.0f / 60.0f);
        }
        client->capture().writePng(std::filesystem::path(dir) / ("demonrealm-view" + std::to_string(state.range(1)) + "-" +
                                                                 hh::renderQualityName(q) + ".png"));
    }
}
BENCHMARK(BM_DemonRealmFrameInWindow)
    ->ArgNames({"current", "view"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

}  // namespace
