#pragma once
// Fixture worlds for the physics tests: scenes from JSON text, stepping by frames of
// 1/60 s, and a component that writes down the contacts its object receives.

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace hh::test {

class ContactLog : public Component {
public:
    bool gravityOnHit = false;    // a thrown object: gravity comes on at its first hit
    std::vector<std::string> events;  // "enter Zone", "exit Zone", "hit Wall"
    std::vector<float> speeds;        // relative speed of each hit

    void onTriggerEnter(const Contact& c) override { events.push_back("enter " + nameOf(c)); }
    void onTriggerExit(const Contact& c) override { events.push_back("exit " + nameOf(c)); }
    void onCollisionEnter(const Contact& c) override {
        events.push_back("hit " + nameOf(c));
        speeds.push_back(c.relativeSpeed);
        if (gravityOnHit)
            if (auto* rb = getComponent<Rigidbody>()) rb->useGravity = true;
    }
    static std::string nameOf(const Contact& c) { return c.other ? c.other->name() : "(none)"; }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void load(const std::string& objectsJson) {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": )" + objectsJson + "}", "fixture.json", LoadMode::Single,
                                                &errors))
            << (errors.empty() ? "" : errors.front());
    }
    Object& obj(const std::string& path) {
        Object* o = world.scenes().activeScene()->find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return o ? *o : world.createObject("missing " + path);
    }
    template <class T>
    T& get(const std::string& path) {
        T* t = obj(path).getComponent<T>();
        if (!t) {
            ADD_FAILURE() << path << " has no such component";
            return *obj(path).addComponent<T>();
        }
        return *t;
    }
    Vec3 pos(const std::string& path) { return obj(path).transform().position(); }
    void frames(int n) { world.runFrames(n, kDt); }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    PhysicsWorld& physics() { return PhysicsWorld::of(world); }

    World world{WorldConfig{HH_TEST_DATA}};
};

// A JSON array of the given items. Built by appending: at -O3 gcc reports a false
// overlap (-Wrestrict) where a literal is put in front of a temporary string.
inline std::string list(std::initializer_list<std::string> items) {
    std::string out = "[";
    const char* separator = "";
    for (const std::string& item : items) {
        out += separator;
        out += item;
        separator = ", ";
    }
    return out += "]";
}
// JSON of one object with a transform and components.
inline std::string object(const std::string& name, Vec3 at, const std::string& components,
                          const std::string& extra = "") {
    return "{\"name\": \"" + name + "\", \"transform\": {\"position\": [" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ", " + std::to_string(at.z) + "]}" + extra + ", \"components\": [" + components + "]}";
}
inline std::string box(Vec3 size, bool trigger = false) {
    return "{\"type\": \"BoxCollider\", \"size\": [" + std::to_string(size.x) + ", " + std::to_string(size.y) + ", " +
           std::to_string(size.z) + "]" + (trigger ? ", \"isTrigger\": true" : "") + "}";
}
// A standing player: capsule 2 high, radius 0.5, bottom on y = 0 once it settles.
inline std::string player(Vec3 feet, const std::string& extra = "") {
    return object("Player", feet + Vec3(0, 1.08f, 0),
                  R"({"type": "CharacterController"}, {"type": "ContactLog"})", R"(, "tag": "Player")" + extra);
}
inline const std::string kFloor = object("Floor", {0, -0.5f, 0}, box({60, 1, 60}));

}  // namespace hh::test
