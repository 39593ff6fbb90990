#pragma once
// The fixture the game's tests share: a world on the test data (tests/data), a memory
// store, scene loading by name (optionally changing the scene document first) or from
// text, lookup by path and stepping until something holds.

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hh::test {

// A power of two, so that summed frame times (and fall speeds) come out exact.
inline constexpr float kFixtureStep = 1.0f / 64.0f;

class SceneWorld : public ::testing::Test {
protected:
    using Patch = std::function<void(nlohmann::json&)>;

    void SetUp() override { store = &world.provide<Store>(std::make_unique<MemoryStore>()); }

    // Loads tests/data/scenes/<name>.json in place of every loaded scene; patch may
    // change the document first.
    void loadScene(const std::string& name, const Patch& patch = {}) {
        std::string text, error;
        ASSERT_TRUE(world.assets().readText("scenes/" + name + ".json", text, error)) << error;
        nlohmann::json doc = nlohmann::json::parse(text);
        if (patch) patch(doc);
        loadText(doc.dump(), name + ".json", name);
    }
    // Loads a scene given as JSON text in place of every loaded scene.
    void loadText(const std::string& text, const std::string& file = "fixture.json", const std::string& name = {}) {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(text, file, LoadMode::Single, &errors, name))
            << (errors.empty() ? std::string("not loaded") : errors.front());
    }

    // An object of the active scene by its path from a root.
    Object& find(const char* path) {
        Object* o = world.scenes().activeScene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool active(const char* path) { return find(path).activeSelf(); }

    // Steps until done() holds; the seconds it took (in frame steps, also while time
    // stands still), or -1 when it did not hold within limit.
    float stepUntil(const std::function<bool()>& done, float limit, float step = kFixtureStep) {
        for (int frame = 1; static_cast<float>(frame) * step <= limit; ++frame) {
            world.step(step);
            if (done()) return static_cast<float>(frame) * step;
        }
        return -1;
    }

    // The fields of a component of a root object of a scene document.
    static nlohmann::json& component(nlohmann::json& doc, const std::string& object, const std::string& type) {
        for (auto& o : doc["objects"])
            if (o["name"] == object)
                for (auto& c : o["components"])
                    if (c["type"] == type) return c;
        ADD_FAILURE() << object << " has no " << type;
        static nlohmann::json none;
        return none;
    }
    static void removeComponent(nlohmann::json& doc, const std::string& object, const std::string& type) {
        for (auto& o : doc["objects"])
            if (o["name"] == object) {
                auto& list = o["components"];
                for (auto it = list.begin(); it != list.end(); ++it)
                    if ((*it)["type"] == type) return void(list.erase(it));
            }
        ADD_FAILURE() << object << " has no " << type;
    }

    World world{WorldConfig{HH_TEST_DATA}};
    Store* store = nullptr;
};

}  // namespace hh::test
