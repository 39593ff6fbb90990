// The order of one frame (World.h) across services and components: two services hook
// into every point of the frame (in the order they were provided), two components run
// every per-frame hook, and the scheduler's delayed call and sequence come due in it.

#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh::test {
namespace {

using Lines = std::vector<std::string>;

Lines& frameLog() {
    static Lines log;
    return log;
}

class RecordingService : public Service {
public:
    explicit RecordingService(std::string name) : name_(std::move(name)) {}
    void beginFrame(World&) override { note("beginFrame"); }
    void fixedStep(World&, float) override { note("fixedStep"); }
    void afterSequences(World&, float) override { note("afterSequences"); }
    void animate(World&, float) override { note("animate"); }
    void inverseKinematics(World&) override { note("inverseKinematics"); }
    void render(World&) override { note("render"); }
    void endFrame(World&) override { note("endFrame"); }
    void sceneLoaded(World&, Scene& s) override { note("sceneLoaded " + s.name()); }
    void sceneUnloading(World&, Scene&) override { note("sceneUnloading"); }

private:
    void note(const std::string& what) { frameLog().push_back(name_ + ":" + what); }
    std::string name_;
};
// A type per name, because the world holds one service per type.
template <const char* Name>
class RecordingAs : public RecordingService {
public:
    RecordingAs() : RecordingService(Name) {}
};
constexpr char kPhysics[] = "physics", kTweens[] = "tweens", kLate[] = "late", kLater[] = "later";
using PhysicsLike = RecordingAs<kPhysics>;
using TweensLike = RecordingAs<kTweens>;

class FrameProbe : public Component {
public:
    std::string_view label;
    bool destroySelfInUpdate = false;
    bool loadSceneInLateUpdate = false;

    void start() override { note("start"); }
    void update() override {
        note("update");
        if (destroySelfInUpdate) world().destroy(object());
    }
    void lateUpdate() override {
        note("lateUpdate");
        if (loadSceneInLateUpdate) world().scenes().loadScene("flow_other");
    }
    void onGui() override { note("onGui"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    void Delayed() { note("delayed call"); }
    Sequence waitBriefly() {
        note("sequence begins");
        co_await seconds(0.01f);
        note("sequence resumes");
    }

    void note(const std::string& what) { frameLog().push_back(std::string(label) + ":" + what); }
};
HH_REGISTER_COMPONENT(FrameProbe) { c.method("Delayed", &FrameProbe::Delayed); }

// A service provided inside a hook joins from the next walk over the hooks on; a scene
// loaded inside a hook tells every service, and the walk it was loaded in goes on.
using LateLike = RecordingAs<kLate>;
using LaterLike = RecordingAs<kLater>;
class ProvidingService : public RecordingService {
public:
    ProvidingService() : RecordingService("first") {}
    void beginFrame(World& w) override {
        RecordingService::beginFrame(w);
        w.provide(std::make_unique<LateLike>());
    }
    void animate(World& w, float dt) override {
        RecordingService::animate(w, dt);
        w.provide(std::make_unique<LaterLike>());
        w.scenes().loadNow("flow_other", LoadMode::Additive);
    }
};

TEST(FrameOrder, HooksMetInAWalkAreTheServicesThereWhenItBegan) {
    World world{WorldConfig{HH_TEST_DATA}};
    world.provide(std::make_unique<ProvidingService>());
    world.provide(std::make_unique<TweensLike>());
    frameLog().clear();
    world.step(1.0f / 60.0f);
    const Lines expected{
        "first:beginFrame", "tweens:beginFrame",
        "first:fixedStep", "tweens:fixedStep", "late:fixedStep",
        "first:afterSequences", "tweens:afterSequences", "late:afterSequences",
        "first:animate",
        "first:sceneLoaded flow_other", "tweens:sceneLoaded flow_other", "late:sceneLoaded flow_other",
        "later:sceneLoaded flow_other",
        "tweens:animate", "late:animate",
        "first:inverseKinematics", "tweens:inverseKinematics", "late:inverseKinematics", "later:inverseKinematics",
        "first:render", "tweens:render", "late:render", "later:render",
        "first:endFrame", "tweens:endFrame", "late:endFrame", "later:endFrame",
    };
    EXPECT_EQ(frameLog(), expected);
}

TEST(FrameOrder, OneFrameRunsServicesComponentsAndSchedulerInTheWrittenOrder) {
    World world{WorldConfig{HH_TEST_DATA}};
    world.scenes().setBuildList({"flow_other"});
    world.provide(std::make_unique<PhysicsLike>());
    world.provide(std::make_unique<TweensLike>());

    auto* a = world.createObject("A").addComponent<FrameProbe>();
    auto* b = world.createObject("B").addComponent<FrameProbe>();
    a->label = "a";
    a->loadSceneInLateUpdate = true;
    b->label = "b";
    b->destroySelfInUpdate = true;
    a->invoke("Delayed", 0.01f);
    a->startSequence(a->waitBriefly());
    frameLog().clear();

    // Two fixed steps fit into this frame.
    world.step(2.0f / 60.0f);

    const Lines expected{
        "physics:beginFrame", "tweens:beginFrame",
        "physics:fixedStep", "tweens:fixedStep", "physics:fixedStep", "tweens:fixedStep",
        "a:start", "b:start",
        "a:update", "b:update",
        "a:delayed call", "a:sequence resumes",
        "physics:afterSequences", "tweens:afterSequences",
        "a:lateUpdate", "b:lateUpdate",
        "physics:animate", "tweens:animate",
        "physics:inverseKinematics", "tweens:inverseKinematics",
        "physics:render", "tweens:render",
        "a:onGui", "b:onGui",
        "physics:endFrame", "tweens:endFrame",
        // Destroys requested during the frame, then the scene load it requested.
        "b:onDisable", "b:onDestroy",
        "physics:sceneUnloading", "tweens:sceneUnloading",
        "a:onDisable", "a:onDestroy",
        "physics:sceneLoaded flow_other", "tweens:sceneLoaded flow_other",
    };
    EXPECT_EQ(frameLog(), expected);
}

// Components with only some of the frame steps, made every way a component is made,
// get exactly the steps their class has (its own or a base class's), in scene order.
class LateOnly : public Component {
public:
    void lateUpdate() override { frameLog().push_back(object().name() + ":lateUpdate"); }
};
HH_REGISTER_COMPONENT(LateOnly) {}

class UpdateAndGui : public Component {
public:
    void update() override { frameLog().push_back(object().name() + ":update"); }
    void onGui() override { frameLog().push_back(object().name() + ":onGui"); }
};
class InheritsItsSteps : public UpdateAndGui {};

TEST(FrameOrder, EachComponentGetsTheStepsItsClassHas) {
    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(
        R"({"objects": [{"name": "fromScene", "components": [{"type": "LateOnly"}]}]})", "steps.json",
        LoadMode::Single, &errors));
    world.createObject("typed").addComponent<LateOnly>();
    world.createObject("inherited").addComponent<InheritsItsSteps>();
    world.createObject("untyped").addComponent(std::make_shared<UpdateAndGui>());
    frameLog().clear();
    world.step(1.0f / 60.0f);
    const Lines expected{"inherited:update",  "untyped:update", "fromScene:lateUpdate", "typed:lateUpdate",
                         "inherited:onGui",   "untyped:onGui"};
    EXPECT_EQ(frameLog(), expected);
}

}  // namespace
}  // namespace hh::test
