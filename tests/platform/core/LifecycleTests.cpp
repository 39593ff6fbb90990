/*
 * Checks when a world calls the callbacks of its components, and what handles and searches see as
 * objects come and go. Most tests load a small scene from text, change or step the world, and
 * compare the lines that Probe components wrote to the journal under their labels. The journal is
 * shared between tests, so the fixture empties it before each one, and take() empties it again on
 * every read, so that a check sees only what happened since the last. Later tests cover Ref
 * handles, the static-instance pattern, searches across scenes and which world is the current one.
 */
#include "tests/platform/core/Probe.h"

#include <gtest/gtest.h>

namespace hh::test {
namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    // Returns void because ASSERT_TRUE can be used only in a function that does. The first loader
    // message is printed on failure, guarded for an empty list.
    void load(const std::string& text) {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(text, "fixture.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
    }
    // Copies before clearing, so each call returns the lines since the previous one. Tests also
    // call it just to drop the lines of the setup.
    Lines take() {
        Lines l = journal();
        journal().clear();
        return l;
    }
    World world{WorldConfig{HH_TEST_DATA}};
};

// B starts inactive, so its probe stays silent on load, and a line starting with "b:" shows that
// something woke it.
const char* kTwoObjects = R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
    {"name": "B", "active": false, "components": [{"type": "Probe", "label": "b"}]}
]})";

TEST_F(Lifecycle, SceneLoadRunsCreationAndActivationInFileOrderThenStart) {
    load(kTwoObjects);
    // Start has already run when the load returns, so the first step goes straight to update.
    EXPECT_EQ(take(), (Lines{"a:awake", "a:enable", "a:start"}));
    world.step(0.1f);
    EXPECT_EQ(take(), (Lines{"a:update", "a:late"}));
}

TEST_F(Lifecycle, ObjectActivatedLaterIsCreatedThenStartsBeforeItsFirstFrameStep) {
    load(kTwoObjects);
    take();
    Scene* s = world.scenes().activeScene();
    Object* b = s->find("B");
    ASSERT_NE(b, nullptr);
    b->setActive(true);
    // Activation runs awake and enable inside setActive, but start waits for the next step, where
    // it comes ahead of all updates.
    EXPECT_EQ(take(), (Lines{"b:awake", "b:enable"}));
    world.step(0.1f);
    EXPECT_EQ(take(), (Lines{"b:start", "a:update", "b:update", "a:late", "b:late"}));
    b->setActive(false);
    b->setActive(true);
    EXPECT_EQ(take(), (Lines{"b:disable", "b:enable"}));  // created and started only once
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotActivated) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a", "enabled": false}]}]})");
    EXPECT_EQ(take(), (Lines{"a:awake"}));
    world.step(0.1f);
    EXPECT_EQ(take(), Lines{});
    // Awake already ran at load although the component was disabled, so enabling it adds only the
    // enable line. Start follows in the next step.
    world.scenes().activeScene()->find("A")->getComponent<Probe>()->setEnabled(true);
    EXPECT_EQ(take(), (Lines{"a:enable"}));
    world.step(0.1f);
    EXPECT_EQ(take(), (Lines{"a:start", "a:update", "a:late"}));
}

TEST_F(Lifecycle, DeactivationInsideOwnFrameStepCallsDisableAtOnceAndSkipsTheRest) {
    load(R"({"objects": [{"name": "A", "components": [
        {"type": "Probe", "label": "a", "deactivateSelfInUpdate": true},
        {"type": "Probe", "label": "a2"}]}]})");
    take();
    world.step(0.1f);
    // The object goes inactive in the middle of the first probe's update. Both probes get disable
    // at once, the second never reaches its update, and neither gets a late call.
    EXPECT_EQ(take(), (Lines{"a:update", "a:disable", "a2:disable"}));
    world.step(0.1f);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameChildrenFirst) {
    load(R"({"objects": [{"name": "P", "components": [{"type": "Probe", "label": "p"}],
        "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]}]}]})");
    take();
    Object* p = world.scenes().activeScene()->find("P");
    // A Ref and not a pointer, because it is tested again after the child has been destroyed.
    Ref<Object> child = world.scenes().activeScene()->find("P/C");
    world.destroy(*p);
    EXPECT_TRUE(child);  // still there until the frame ends
    world.step(0.1f);
    // The doomed objects still run the whole frame. Only then does the child get disable and
    // destroy, before its parent gets either.
    EXPECT_EQ(take(), (Lines{"p:update", "c:update", "p:late", "c:late", "c:disable", "c:destroy", "p:disable",
                             "p:destroy"}));
    EXPECT_FALSE(child);
}

TEST_F(Lifecycle, SceneUnloadDeactivatesAndDestroysEverything) {
    load(kTwoObjects);
    take();
    // Loading in Single mode replaces the current scene, so an empty scene serves as an unload.
    load(R"({"objects": []})");
    // b was never created, so it is never destroyed either.
    EXPECT_EQ(take(), (Lines{"a:disable", "a:destroy"}));
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsParents) {
    load(R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]}]}]})");
    take();
    Object* p = world.scenes().activeScene()->find("P");
    Object* c = world.scenes().activeScene()->find("P/C");
    // Only the parent's own flag changes. The child keeps activeSelf but is no longer active in
    // the hierarchy, which is enough to disable its probe.
    p->setActive(false);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(take(), (Lines{"c:disable"}));
    // The search skips inactive objects unless it is passed true.
    EXPECT_EQ(world.findObjectOfType<Probe>(), nullptr);
    EXPECT_NE(world.findObjectOfType<Probe>(true), nullptr);
}

TEST_F(Lifecycle, AddComponentOnLiveObjectRunsCreationAtOnce) {
    Object& o = world.createObject("X");
    auto* probe = o.addComponent<Probe>();
    probe->label = "x";  // set after awake: the journal still says "probe"
    EXPECT_EQ(take(), (Lines{"probe:awake", "probe:enable"}));
    world.step(0.1f);
    EXPECT_EQ(take(), (Lines{"x:start", "x:update", "x:late"}));
}

TEST_F(Lifecycle, RefTestsFalseAfterDestructionAndSceneUnload) {
    load(kTwoObjects);
    Ref<Probe> a = world.findObjectOfType<Probe>();
    Ref<Object> obj = &a->object();
    ASSERT_TRUE(a);
    world.scenes().loadScene("fixture-missing");  // a failing load keeps the scene
    world.step(0.1f);
    EXPECT_TRUE(a);
    load(R"({"objects": []})");
    EXPECT_FALSE(a);
    EXPECT_FALSE(obj);
    EXPECT_EQ(a.get(), nullptr);
}

// A handle copied into one of a base type, or pointed elsewhere, keeps its own target;
// one whose target died gives null while the others still reach theirs.
TEST_F(Lifecycle, RefKeepsItsOwnTargetThroughCopiesAndResets) {
    Object& x = world.createObject("X");
    Object& y = world.createObject("Y");
    auto* px = x.addComponent<Probe>();
    auto* py = y.addComponent<Probe>();
    Ref<Probe> r = px;
    // The base handle takes over the target and not the handle r, so pointing r at py later must
    // leave it on px.
    Ref<Component> base = r;
    EXPECT_EQ(base.get(), px);
    r = py;
    EXPECT_EQ(r.get(), py);
    EXPECT_EQ(base.get(), px);
    world.destroy(x);
    // Destruction waits for the end of the frame, so the handle to px is tested only after a step.
    world.step(0.1f);
    EXPECT_FALSE(base);
    EXPECT_EQ(base.get(), nullptr);
    EXPECT_EQ(r.get(), py);
    r.reset();
    EXPECT_EQ(r.get(), nullptr);
    r.reset(py);
    EXPECT_EQ(r.get(), py);
}

// The static-instance pattern: first live one wins, and a new scene's component takes
// over once the old one has gone with its scene.
class Singleton : public Component {
public:
    // Static, so it outlives each world and is shared by every test that uses it. As a Ref it
    // tests false once its component is gone, where a plain pointer would dangle.
    static inline Ref<Singleton> instance;
    void awake() override {
        // A handle whose target has died counts as empty, which lets the next scene's component
        // take over without anyone resetting it.
        if (!instance) instance = this;
    }
};
HH_REGISTER_COMPONENT(Singleton) {}

TEST_F(Lifecycle, InstancePatternTestsFalseAfterItsSceneUnloads) {
    load(R"({"objects": [{"name": "S1", "components": [{"type": "Singleton"}]},
                         {"name": "S2", "components": [{"type": "Singleton"}]}]})");
    ASSERT_TRUE(Singleton::instance);
    // S1 comes first in the file and wakes first, so S2 finds the place taken.
    EXPECT_EQ(Singleton::instance->object().name(), "S1");
    load(R"({"objects": []})");
    EXPECT_FALSE(Singleton::instance);
    load(R"({"objects": [{"name": "S3", "components": [{"type": "Singleton"}]}]})");
    EXPECT_EQ(Singleton::instance->object().name(), "S3");
}

TEST_F(Lifecycle, SearchByTypeAndTagFindsActiveObjectsOfAllLoadedScenes) {
    load(R"({"objects": [{"name": "A", "tag": "Player", "components": [{"type": "Probe"}]}]})");
    // Additive keeps the first scene loaded and active, so the searches below have two scenes to
    // cover.
    ASSERT_TRUE(world.scenes().loadFromText(
        R"({"objects": [{"name": "B", "tag": "Enemy", "components": [{"type": "Probe"}]},
                        {"name": "C", "tag": "Enemy", "active": false}]})",
        "added.json", LoadMode::Additive));
    EXPECT_EQ(world.findObjectsOfType<Probe>().size(), 2u);
    EXPECT_EQ(world.findWithTag("Player")->name(), "A");
    // C has the tag too but is inactive, so B alone is counted.
    EXPECT_EQ(world.findObjectsWithTag("Enemy").size(), 1u);
    EXPECT_EQ(world.scenes().activeScene()->name(), "fixture");
}

}  // namespace
}  // namespace hh::test

namespace hh::test {
namespace {

// Worlds may end in any order: the current one is always the latest still alive.
TEST(CurrentWorld, IsTheLatestLiveWorldWhicheverEndsFirst) {
    // Held by pointers so that the test can end the worlds in an order that scopes would not
    // allow.
    auto older = std::make_unique<World>(WorldConfig{HH_TEST_DATA});
    auto newer = std::make_unique<World>(WorldConfig{HH_TEST_DATA});
    EXPECT_EQ(World::currentOrNull(), newer.get());
    older.reset();  // the older one ends first: the newer stays current
    EXPECT_EQ(World::currentOrNull(), newer.get());
    auto third = std::make_unique<World>(WorldConfig{HH_TEST_DATA});
    third.reset();
    EXPECT_EQ(World::currentOrNull(), newer.get());
    newer.reset();
    // The older world went first, so no world is left to fall back to. This needs every other
    // world in the process to be gone as well.
    EXPECT_EQ(World::currentOrNull(), nullptr);
}

}  // namespace
}  // namespace hh::test
