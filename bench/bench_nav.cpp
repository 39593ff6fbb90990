// Navigation: the bake of the two-room fixture and of a ten-room house, one path query
// across the house, and one frame with eight agents walking.

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// Builds navigation scenes as JSON, loads them into a fresh World and times the bake, a path query
// and a frame with walking agents. The scenes come from a fixture file or from house(), which
// assembles them out of box() entries, and they all pass through load(), which throws on failure.
// Setup stays outside the timed loops, and the bake and path runs add a counter for the size of
// their result.
const char* kTestData = HH_SOURCE_DIR "/tests/data";

json box(const std::string& name, float x, float y, float z, float sx, float sy, float sz, const char* area) {
    // json::array spells out that the single component is a list; plain braces around one object
    // may collapse into the object itself on some compilers.
    return {{"name", name},
            {"transform", {{"position", {x, y, z}}}},
            {"components", json::array({{{"type", "BoxCollider"}, {"size", {sx, sy, sz}}, {"navArea", area}}})}};
}

// Five by two rooms of 5 m, a doorway of 1.2 m in every inner wall, a wardrobe and a
// table in each room.
json house() {
    constexpr int cols = 5, rows = 2;
    constexpr float room = 5, wallH = 2.5f, t = 0.2f, door = 1.2f;
    // The floor spans x from 0 to 25 and z from 0 to 10. Boxes are placed by their centres, so the
    // floor's -0.1 with a height of 0.2 puts its top at y = 0.
    const float w = cols * room, d = rows * room;
    json objects = json::array();
    objects.push_back(box("Floor", w / 2, -0.1f, d / 2, w, 0.2f, d, "Walkable"));
    // The outer walls stand outside the floor, their inner faces on its edges. This pair is longer
    // by 2 * t to close the corners.
    objects.push_back(box("WallS", w / 2, wallH / 2, -t / 2, w + 2 * t, wallH, t, "Obstacle"));
    objects.push_back(box("WallN", w / 2, wallH / 2, d + t / 2, w + 2 * t, wallH, t, "Obstacle"));
    objects.push_back(box("WallW", -t / 2, wallH / 2, d / 2, t, wallH, d, "Obstacle"));
    objects.push_back(box("WallE", w + t / 2, wallH / 2, d / 2, t, wallH, d, "Obstacle"));
    // Length of wall on each side of a doorway: (5 - 1.2) / 2 = 1.9. The pieces cover 0 to 1.9 and
    // 3.1 to 5 of a room's side, which leaves the 1.2 m gap centred.
    const float part = (room - door) / 2;
    for (int c = 1; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            float x = c * room, z0 = r * room;
            objects.push_back(box("V", x, wallH / 2, z0 + part / 2, t, wallH, part, "Obstacle"));
            objects.push_back(box("V", x, wallH / 2, z0 + room - part / 2, t, wallH, part, "Obstacle"));
        }
    for (int c = 0; c < cols; ++c) {
        float x0 = c * room;
        // These walls stand only at z = room, the one line between two rows; more rows would need
        // a further loop here.
        objects.push_back(box("H", x0 + part / 2, wallH / 2, room, part, wallH, t, "Obstacle"));
        objects.push_back(box("H", x0 + room - part / 2, wallH / 2, room, part, wallH, t, "Obstacle"));
    }
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            float x0 = c * room, z0 = r * room;
            // The furniture keeps clear of the doorways: within its room the wardrobe covers x 0.4
            // to 1.6 and z 0.2 to 0.8, the table x 2.6 to 3.8 and z 2.6 to 3.4.
            objects.push_back(box("Wardrobe", x0 + 1.0f, 1.0f, z0 + 0.5f, 1.2f, 2.0f, 0.6f, "Obstacle"));
            objects.push_back(box("Table", x0 + 3.2f, 0.375f, z0 + 3.0f, 1.2f, 0.75f, 0.8f, "Obstacle"));
        }
    return {{"objects", objects}};
}

json twoRooms() {
    // A file that cannot be opened leaves the text empty, and json::parse then throws.
    std::ifstream in(std::string(kTestData) + "/nav/two_rooms.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

void load(hh::World& world, const json& doc) {
    std::vector<std::string> errors;
    // Built and file scenes alike are turned back into text, so both take the same loader.
    if (!world.scenes().loadFromText(doc.dump(), "bench.json", hh::LoadMode::Single, &errors))
        throw std::runtime_error(errors.empty() ? "load failed" : errors.front());
}

void bakeBench(benchmark::State& state, const json& doc) {
    hh::setConsoleLogLevel(hh::LogLevel::Warn);
    hh::World world{hh::WorldConfig{kTestData}};
    load(world, doc);
    auto& nav = hh::NavMeshWorld::of(world);
    // Each pass bakes the same loaded world again; DoNotOptimize keeps the result from being
    // discarded.
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake());
    state.counters["polygons"] = nav.polygonCount();
}

void BM_NavBakeTwoRooms(benchmark::State& state) { bakeBench(state, twoRooms()); }
BENCHMARK(BM_NavBakeTwoRooms)->Unit(benchmark::kMillisecond);

void BM_NavBakeTenRoomHouse(benchmark::State& state) { bakeBench(state, house()); }
BENCHMARK(BM_NavBakeTenRoomHouse)->Unit(benchmark::kMillisecond);

void BM_NavPathAcrossTheHouse(benchmark::State& state) {
    hh::setConsoleLogLevel(hh::LogLevel::Warn);
    hh::World world{hh::WorldConfig{kTestData}};
    load(world, house());
    auto& nav = hh::NavMeshWorld::of(world);
    // From the first room of the south row to the last room of the north row, so the route has to
    // pass through several doorways.
    const hh::Vec3 from{2.5f, 0, 1.5f}, to{22.5f, 0, 8.5f};
    for (auto _ : state) benchmark::DoNotOptimize(nav.calculatePath(from, to));
    // Asked once more outside the timing, only to count the corners.
    state.counters["corners"] = static_cast<double>(nav.calculatePath(from, to).corners.size());
}
BENCHMARK(BM_NavPathAcrossTheHouse)->Unit(benchmark::kMicrosecond);

void BM_NavFrameWithEightAgents(benchmark::State& state) {
    hh::setConsoleLogLevel(hh::LogLevel::Warn);
    hh::World world{hh::WorldConfig{kTestData}};
    json doc = house();
    // One agent to a room: i / 5 is an integer division, so agents 0 to 4 start at z = 2 and
    // agents 5 to 7 at z = 7.
    for (int i = 0; i < 8; ++i)
        doc["objects"].push_back({{"name", "Agent" + std::to_string(i)},
                                  {"transform", {{"position", {2.5f + 5.0f * (i % 5), 0, 2.0f + 5.0f * (i / 5)}}}},
                                  {"components", json::array({{{"type", "NavMeshAgent"}, {"stoppingDistance", 0.5f}}})}});
    load(world, doc);
    auto& nav = hh::NavMeshWorld::of(world);
    auto agents = world.findObjectsOfType<hh::NavMeshAgent>();
    // Gives a new goal to agents that have arrived and wait for no path. When randomPoint() yields
    // nothing the agent is left as it is and tried again on the next call.
    auto regoal = [&] {
        for (auto* a : agents)
            if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance)
                if (auto p = nav.randomPoint()) a->setDestination(*p);
    };
    regoal();
    for (auto _ : state) {
        // Runs inside the timing, so the frame's cost includes choosing new goals for agents that
        // arrived.
        regoal();
        world.step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_NavFrameWithEightAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
