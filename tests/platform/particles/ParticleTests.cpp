// Particle effects and beam lines as every host sees them: emission, ageing, the cap,
// pausing with the game, and the lists the desktop client draws from.

#include "platform/core/World.h"
#include "platform/particles/LineRenderer.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"

#include <gtest/gtest.h>

namespace hh::test {
namespace {

// A power of two, so the steps add up without rounding: a quarter second is exactly 16 steps, and
// a rate of 64 is one particle a step.
constexpr float kStep = 1.0f / 64.0f;

class Particles : public ::testing::Test {
protected:
    // Splices the given fields in after a comma, so the text must hold at least one field. A
    // failed ASSERT leaves only this helper, not the test that called it, and fx and ps then keep
    // their old values. Both point at objects the loaded scene holds.
    void load(const std::string& fields) {
        const std::string text = R"({"objects": [{"name": "Fx", "transform": {"position": [1, 2, 3]},
            "components": [{"type": "ParticleSystem", )" + fields + R"(}]}]})";
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(text, "fixture.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
        fx = world.scenes().activeScene()->find("Fx");
        ps = fx->getComponent<ParticleSystem>();
    }
    int live() const { return static_cast<int>(ps->particles().size()); }
    World world{WorldConfig{HH_TEST_DATA}};
    Object* fx = nullptr;
    ParticleSystem* ps = nullptr;
};

TEST_F(Particles, BurstThenRateUntilTheDurationThenTheyRunOut) {
    load(R"("burst": 10, "rate": 64, "duration": 0.5, "lifetime": 1, "speed": 2)");
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_EQ(live(), 10);
    for (const Particle& p : ps->particles()) EXPECT_EQ(p.position, Vec3(1, 2, 3));
    world.runFor(0.25f, kStep);
    EXPECT_EQ(live(), 10 + 16);  // 64 per second for a quarter second
    for (const Particle& p : ps->particles()) EXPECT_NEAR(glm::length(p.velocity), 2, 1e-4f);
    // Now at 0.75 s, past the duration of 0.5, so emission is over while the latest particles
    // still have time to live.
    world.runFor(0.5f, kStep);
    EXPECT_FALSE(ps->isEmitting());
    // The last particle left by 0.5 s and lives 1 s, so at 1.75 s none remains.
    world.runFor(1.0f, kStep);
    EXPECT_EQ(live(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, CapGravityConeAndColourOverLife) {
    load(R"("burst": 500, "maxParticles": 200, "spread": 0, "speed": 4, "gravity": 10, "lifetime": 2,
            "color": "#ff000080", "endColor": "#0000ff00")");
    ps->Play();
    ASSERT_EQ(live(), 200);
    // A copy, because the steps below change the particle in the list.
    const Particle first = ps->particles().front();
    EXPECT_NEAR(first.velocity.z, 4, 1e-4f);  // spread 0: straight along +Z
    EXPECT_NEAR(ps->colorOf(first).r, 1, 1e-4f);
    world.runFor(1.0f, kStep);
    const Particle& p = ps->particles().front();
    EXPECT_NEAR(p.velocity.y, -10, 1e-3f);
    EXPECT_LT(p.position.y, 2);
    // Half of the lifetime of 2 has passed, so the colour is halfway: blue from 0 to 1 gives 0.5,
    // and alpha from 0x80 (about 0.5) to 0 gives 0.25.
    EXPECT_NEAR(ps->colorOf(p).b, 0.5f, 0.02f);
    EXPECT_NEAR(ps->colorOf(p).a, 0.25f, 0.02f);
}

TEST_F(Particles, PausedGameFreezesThemAndDeactivationClearsThem) {
    load(R"("burst": 5, "lifetime": 0.5)");
    ps->Play();
    world.time().setTimeScale(0);
    // Four lifetimes of unscaled time: without the pause all five would be gone.
    world.runFor(2.0f, kStep);
    EXPECT_EQ(live(), 5);
    EXPECT_EQ(ParticleWorld::of(world).liveParticles(), 5);
    world.time().setTimeScale(1);
    fx->setActive(false);
    EXPECT_TRUE(ParticleWorld::of(world).systems().empty());
    EXPECT_EQ(live(), 0);
    ps->Play();  // an inactive effect is logged and stays empty
    EXPECT_EQ(live(), 0);
    fx->setActive(true);
    EXPECT_EQ(ParticleWorld::of(world).systems().size(), 1u);
}

TEST_F(Particles, PlayOnAwakeBurstsOnEveryActivation) {
    load(R"("playOnAwake": true, "burst": 7, "lifetime": 100)");
    EXPECT_EQ(live(), 7);
    world.runFor(0.5f, kStep);
    EXPECT_EQ(live(), 7);
    // Switching off clears the first burst, so the second leaves 7 and not 14. The lifetime of 100
    // rules out that they simply aged away.
    fx->setActive(false);
    fx->setActive(true);
    EXPECT_EQ(live(), 7);
}

TEST_F(Particles, PlayOnAwakeAndLoopKeepEmitting) {
    // One second spans ten durations, so 32 particles show that the loop carries on at the full
    // rate. A burst of 0 keeps the count to the rate alone.
    load(R"("playOnAwake": true, "loop": true, "burst": 0, "rate": 32, "duration": 0.1, "lifetime": 10)");
    world.runFor(1.0f, kStep);
    EXPECT_EQ(live(), 32);
    EXPECT_TRUE(ps->isEmitting());
    // Stop ends the emission but leaves the living particles; Clear removes them.
    ps->Stop();
    world.runFor(1.0f, kStep);
    EXPECT_EQ(live(), 32);
    ps->Clear();
    EXPECT_EQ(live(), 0);
}

TEST(BeamLine, ListedWhileEnabledWithItsLength) {
    World world{WorldConfig{HH_TEST_DATA}};
    Object& o = world.createObject("Beam");
    auto* line = o.addComponent<LineRenderer>();
    line->start = {0, 1, 0};
    line->end = {0, 1, 5};
    EXPECT_FLOAT_EQ(line->length(), 5);
    ASSERT_EQ(ParticleWorld::of(world).lines().size(), 1u);
    line->setEnabled(false);
    EXPECT_TRUE(ParticleWorld::of(world).lines().empty());
}

}  // namespace
}  // namespace hh::test
