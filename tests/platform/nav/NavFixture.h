/*
 * Builds scene documents as JSON, loads them into the test's own World and steps it. A test reads
 * a document with fixture(), hands it to load() with objects from agentObject or boxObject, finds
 * its agents by name and runs frames until a condition holds.
 */
#pragma once
// Fixture worlds for the navigation tests: a scene file of tests/data/nav/ with extra
// objects (agents, props) added to it.

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace hh::test {

using nlohmann::json;

// fields is a copy, so setting its type leaves the caller's object reusable for further agents.
inline json agentObject(const std::string& name, const Vec3& at, json fields = json::object()) {
    fields["type"] = "NavMeshAgent";
    return {{"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}, {"components", json::array({fields})}};
}

inline json boxObject(const std::string& name, const Vec3& at, const Vec3& size, const char* area) {
    return {{"name", name},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}, {"navArea", area}}})}};
}

class NavTest : public ::testing::Test {
protected:
    // A failed read is only recorded; json::parse then throws if the text is not valid JSON.
    json fixture(const std::string& file) {
        std::string text, error;
        EXPECT_TRUE(world.assets().readText("nav/" + file, text, error)) << error;
        return json::parse(text);
    }
    // Loads the fixture with extra objects appended (or put first) and returns the scene.
    Scene* load(json doc, const std::vector<json>& extra = {}, LoadMode mode = LoadMode::Single,
                bool extraFirst = false) {
        for (auto& o : extra) {
            auto& list = doc["objects"];
            // Each object goes to the very front, so several extras end up in reverse order.
            if (extraFirst) list.insert(list.begin(), o);
            else list.push_back(o);
        }
        std::vector<std::string> errors;
        // The counter gives each load its own name, so the new scene can be told from others still
        // loaded.
        const std::string name = "Fixture" + std::to_string(++loads_);
        EXPECT_TRUE(world.scenes().loadFromText(doc.dump(), name + ".json", mode, &errors, name))
            << (errors.empty() ? "" : errors.front());
        for (auto* s : world.scenes().loadedScenes())
            if (s->name() == name) return s;
        return nullptr;
    }
    // Null when the object or its agent is missing, so callers assert on it first.
    NavMeshAgent* agent(const std::string& name) {
        Object* o = world.find(name);
        return o ? o->getComponent<NavMeshAgent>() : nullptr;
    }
    NavMeshWorld& nav() { return NavMeshWorld::of(world); }

    // Steps frames until done() or the time runs out; true when done() held.
    template <class F>
    bool runUntil(F done, float seconds, float dt = 1.0f / 60.0f) {
        // done() is asked only after a step, so a condition that already holds still costs one
        // frame.
        for (int i = 0, n = static_cast<int>(seconds / dt); i < n; ++i) {
            world.step(dt);
            if (done()) return true;
        }
        return false;
    }

    World world{WorldConfig{HH_TEST_DATA}};

private:
    int loads_ = 0;
};

// Ignores height, so a base offset does not count.
inline float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace hh::test
