// The small scene components beside the interaction ray: the once-only player trigger,
// the noise on impact that calls Mother, and the timed self-removal. Each fixture is a
// floor and the few objects its rule needs.

#include "game/characters/Enemy.h"
#include "game/characters/EnemyCall.h"
#include "game/player/TriggerEvents.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/audio/RecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh::game::test {
namespace {

// Steps small JSON scenes at a fixed 1/60 s and checks how a few components react. load() wraps a
// test's objects with a shared floor and an inactive lamp, and find() then reaches them by path.
// The walker tests teleport a body in and out of a trigger zone and count event runs; the Clatter
// tests drop a vase, then read a recording audio backend and Mother's fields. The scene has to be
// loaded first, because listeners, references and pointers are taken from its objects.
constexpr float kStep = 1.0f / 60.0f;

class Wiring : public ::testing::Test {
protected:
    // `objects` is spliced in after the lamp's trailing comma, so it must hold at least one object
    // and neither start nor end with a comma. The floor's box is 1 high and centred at y = -0.5,
    // which puts its top at y = 0. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    void load(const std::string& objects) {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"name": "Lamp", "active": false}, )" + objects + "]}",
                                                "wiring.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
    }
    // A missing path records a failure and yields a newly created placeholder, so the returned
    // reference stays usable and the test can run on.
    Object& find(const std::string& path) {
        Object* o = world.scenes().activeScene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : world.createObject("missing " + path);
    }
    // Teleports along x alone, then runs 0.1 s, about six steps, so that physics can notice the
    // new overlap.
    void walk(const std::string& who, float x) {
        Vec3 p = find(who).transform().position();
        p.x = x;
        find(who).transform().setPosition(p);
        world.runFor(0.1f, kStep);
    }

    World world{WorldConfig{HH_TEST_DATA}};
};

// The zone spans x from -1 to 1, so a walker at x = 0 is inside and one at -5 is well clear of it.
constexpr const char* kTrigger = R"(
    {"name": "Zone", "transform": {"position": [0, 1, 0]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                    {"type": "TriggerEvents", "interactEvent": [{"target": "Lamp", "method": "SetActive", "arg": true},
                                                                {"target": "Lamp", "method": "SetActive", "arg": false}]}]})";

struct WalkerCase {
    const char* name;
    const char* tag;
    bool fires;
};

class TriggerWalkers : public Wiring, public ::testing::WithParamInterface<WalkerCase> {};

// The list runs once, on the first entry of a body tagged "Player"; the lamp is lit
// and put out again by the two bindings, so the count of toggles shows each run.
TEST_P(TriggerWalkers, OnlyThePlayerFiresItAndOnlyOnce) {
    load(std::string(kTrigger) + R"(, {"name": "Walker", "tag": ")" + GetParam().tag +
         R"(", "transform": {"position": [-5, 1.1, 0]}, "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}]})");
    int toggles = 0;
    // One run of the list adds one toggle, however many lamp bindings it holds.
    find("Zone").getComponent<TriggerEvents>()->interactEvent.addListener([&] { ++toggles; });
    walk("Walker", 0);
    walk("Walker", -5);
    // This second entry tests the once-only rule: a trigger that fired on each entry would count 2
    // here.
    walk("Walker", 0);
    EXPECT_EQ(toggles, GetParam().fires ? 1 : 0);
    EXPECT_EQ(find("Zone").getComponent<TriggerEvents>()->activated, GetParam().fires);
}

INSTANTIATE_TEST_SUITE_P(TriggerEvents, TriggerWalkers,
                         ::testing::Values(WalkerCase{"Player", "Player", true}, WalkerCase{"Untagged", "Untagged", false},
                                           WalkerCase{"Mother", "Enemy", false}),
                         [](const auto& p) { return std::string(p.param.name); });

class Clatter : public Wiring {
protected:
    // The clip is registered before drop() loads a vase that names it. The raw pointer is kept for
    // reading the results, while the unique_ptr passes ownership on.
    void SetUp() override {
        world.assets().add<AudioClip>("clatter", silentClip(0.3f));
        backend = new hh::test::RecordingBackend;
        AudioSystem::of(world).setBackend(std::unique_ptr<AudioBackend>(backend));
    }
    // A vase dropped from `height` above the floor, with Mother far away.
    void drop(float height, bool withCall = true) {
        // The vase is a 0.2 cube, so adding 0.1 to the centre leaves its underside exactly
        // `height` above the floor: 0.5 gives a centre at y = 0.6. Mother's Enemy component is
        // disabled but can still be fetched and read.
        load(R"({"name": "Mother", "tag": "Enemy", "transform": {"position": [10, 0.9, 10]},
                 "components": [{"type": "Enemy", "enabled": false}]},
                {"name": "Vase", "transform": {"position": [2, )" + std::to_string(height + 0.1f) + R"(, 3]},
                 "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
                                {"type": "CollideEvent", "collideSound": "clatter"})" +
             (withCall ? R"(, {"type": "EnemyCall"})" : "") + "]}");
        mother = find("Mother").getComponent<Enemy>();
    }
    // Tests read this after 1.5 s although the clip lasts 0.3 s, so it relies on the backend
    // keeping voices that have ended.
    int sounds() const { return static_cast<int>(backend->voices.size()); }

    hh::test::RecordingBackend* backend = nullptr;  // owned by the audio system
    Enemy* mother = nullptr;
};

struct DropCase {
    const char* name;
    float height;
    bool heard;
};

class ClatterDrops : public Clatter, public ::testing::WithParamInterface<DropCase> {};

// A fall from 0.5 m lands at about 3.1 m/s, one from 0.1 m at about 1.4 m/s.
TEST_P(ClatterDrops, AHardKnockSoundsAndSendsMotherToSearchThere) {
    // The 0.5 m fall takes about 0.32 s, so 1.5 s covers the landing and any small bounces; those
    // must not add a second sound.
    drop(GetParam().height);
    world.runFor(1.5f, kStep);
    EXPECT_EQ(sounds(), GetParam().heard ? 1 : 0);
    if (GetParam().heard) {
        // 2 and 3 are the vase's x and z from drop(), with 0.1 allowed for drift on landing.
        EXPECT_NEAR(mother->lastSawPoint.x, 2, 0.1f);
        EXPECT_NEAR(mother->lastSawPoint.z, 3, 0.1f);
        EXPECT_EQ(mother->searchState, 0);
    } else {
        // The untouched value is the origin, which is far enough from the vase to tell the two
        // outcomes apart.
        EXPECT_EQ(mother->lastSawPoint, Vec3(0, 0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(CollideEvent, ClatterDrops,
                         ::testing::Values(DropCase{"FromHalfAMetre", 0.5f, true}, DropCase{"FromTenCentimetres", 0.1f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Clatter, MotherAfterThePlayerIsNotCalledAway) {
    drop(0.5f);
    // Set after drop(), which creates Mother, and before the run, so that it already holds at the
    // moment of impact.
    mother->seePlayer = true;
    world.runFor(1.5f, kStep);
    EXPECT_EQ(sounds(), 1);
    EXPECT_EQ(mother->lastSawPoint, Vec3(0, 0, 0));
}

TEST_F(Clatter, WithoutItsEnemyCallTheKnockIsLoggedAndStillHeard) {
    LogCapture log;
    drop(0.5f, false);
    world.runFor(1.5f, kStep);
    EXPECT_EQ(sounds(), 1);
    EXPECT_TRUE(log.contains("Vase: CollideEvent without an EnemyCall"));
}

TEST_F(Wiring, DestroyDelayRemovesItsObjectOnTimeEvenWhenDeactivated) {
    load(R"({"name": "Confetti", "components": [{"type": "DestroyDelay", "destroyDelay": 1}]},
            {"name": "Spark", "components": [{"type": "DestroyDelay", "destroyDelay": 1}]})");
    // A Ref turns false once its object is destroyed, so it can be tested after the removal, where
    // a plain reference would dangle.
    const Ref<Object> confetti = &find("Confetti"), spark = &find("Spark");
    // One step lets both countdowns begin before Spark is deactivated.
    world.step(kStep);
    spark->setActive(false);
    // About 0.92 s have passed after this run, just short of the 1 s delay; the next run takes the
    // total to about 1.12 s.
    world.runFor(0.9f, kStep);
    EXPECT_TRUE(confetti);
    EXPECT_TRUE(spark);
    world.runFor(0.2f, kStep);
    EXPECT_FALSE(confetti);
    EXPECT_FALSE(spark);
}

}  // namespace
}  // namespace hh::game::test
