// Quest items placed at random, and the walk-in pick-ups of key-hunt levels: key
// triggers with their progress box, the final key, the treasure box and the power-up.

#include "game/flow/HintManager.h"
#include "game/player/KeysTrigger.h"
#include "game/player/PickKey.h"
#include "game/player/PowerUp.h"
#include "game/player/TreasureBoxTrigger.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "tests/support/LevelsStandIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace hh::game::test {
namespace {

// Tests that load small JSON scenes into a fresh World, trigger one component and check which
// objects are on at chosen times. The Collectibles fixture holds the world and the helpers, and
// the parameterized fixtures derive from it, so a table of cases can run through one test body.
// Randomizers act when the scene starts, and the seed given to load() decides their choice. The
// walk-in components are driven by calling onTriggerEnter with a hand-made Contact, so no body has
// to move. Delays are checked from both sides, just before and just after they run out.
constexpr float kStep = 1.0f / 64.0f;


class Collectibles : public ::testing::Test {
protected:
    void SetUp() override {
        ::hh::test::registerLevelsStandIn();
    }
    // Takes the scene's objects as comma-separated JSON without the enclosing array. The old world
    // is reset first, because the assignment alone would build the new one while the old one still
    // existed, and tests read shared state such as HintManager::instance. The closing step lets
    // the components start, so a randomizer has already chosen when this returns.
    void load(const std::string& objects, std::uint64_t seed = 1) {
        world.reset();
        world = std::make_unique<World>(WorldConfig{HH_TEST_DATA, seed});
        std::vector<std::string> errors;
        ASSERT_TRUE(world->scenes().loadFromText(R"({"objects": [)" + objects + "]}", "collect.json", LoadMode::Single,
                                                 &errors))
            << (errors.empty() ? "" : errors.front());
        world->step(kStep);
    }
    // A missing path fails the test but does not end it. A placeholder object is created so there
    // is still something to return by reference, and its name carries the path.
    Object& find(const std::string& path) {
        Object* o = world->scenes().activeScene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : world->createObject("missing " + path);
    }
    bool active(const std::string& path) { return find(path).activeSelf(); }
    // A step of 1/64 s is exact in binary, so quarter seconds are whole numbers of steps: 0.25 s
    // is 16 steps.
    void runFor(float seconds) { world->runFor(seconds, kStep); }
    // A Contact as the physics would pass it, naming only the object that entered.
    Contact with(const char* path) { return Contact{&find(path)}; }

    std::unique_ptr<World> world;
};

// ---- The randomizers.

struct RandomizerCase {
    // The component type and the name of its list property; both are spliced into the scene text.
    const char* type;
    const char* list;
    // A pointer to member that selects the HintManager field this randomizer is expected to fill,
    // so one test body can check all three.
    Ref<Object> HintManager::*hint;
};

const RandomizerCase kRandomizers[] = {
    {"KeyRandomizer", "keys", &HintManager::key_hint},
    {"SleepingPillesRandomizer", "pilles", &HintManager::sleeping_hint},
    {"MainDoorKeyRandomizer", "keys", &HintManager::mainkey_hint},
};

class Randomizers : public Collectibles, public ::testing::WithParamInterface<RandomizerCase> {
protected:
    // A hint manager, the randomizer and count inactive candidates Spot0.. under Spots.
    void loadWith(int count, std::uint64_t seed) {
        // Builds the candidate objects and the list of their paths side by side, with the
        // separator before every entry but the first. A count of 2 gives the list "Spots/Spot0",
        // "Spots/Spot1". The candidates start inactive, so one found active was switched on by the
        // randomizer.
        std::string spots, list;
        for (int i = 0; i < count; ++i) {
            spots += std::string(i ? ", " : "") + R"({"name": "Spot)" + std::to_string(i) + R"(", "active": false})";
            list += std::string(i ? ", " : "") + "\"Spots/Spot" + std::to_string(i) + "\"";
        }
        load(R"({"name": "Hints", "components": [{"type": "HintManager"}]},
                {"name": "Spots", "children": [)" + spots + R"(]},
                {"name": "Randomizer", "components": [{"type": ")" + std::string(GetParam().type) + R"(", ")" +
                 GetParam().list + R"(": [)" + list + "]}]}",
             seed);
    }
    // Returns the indexes of the spots that are on, so a test can see both how many were chosen
    // and which.
    std::vector<int> activeSpots(int count) {
        std::vector<int> on;
        for (int i = 0; i < count; ++i)
            if (active("Spots/Spot" + std::to_string(i))) on.push_back(i);
        return on;
    }
    // Null when the randomizer has given no hint. The scene must contain a HintManager, since the
    // instance is dereferenced unchecked.
    Object* hinted() { return (HintManager::instance.get()->*GetParam().hint).get(); }
};

// With one candidate the only valid index is 0. Several seeds are tried so that a choice which
// sometimes fell outside the list, or picked nothing, would show up.
TEST_P(Randomizers, ASingleCandidateIsAlwaysChosenAndHinted) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        loadWith(1, seed);
        EXPECT_TRUE(active("Spots/Spot0")) << "seed " << seed;
        EXPECT_EQ(hinted(), &find("Spots/Spot0")) << "seed " << seed;
    }
}

TEST_P(Randomizers, ExactlyOneOfSeveralIsChosenAndTheChoiceVariesWithTheSeed) {
    // Collects the choices over all seeds. Ending with three different ones shows that every spot
    // can be reached. The seeds are fixed, so the outcome repeats from run to run, but a change in
    // how random numbers are drawn may call for a different range of seeds.
    std::set<int> chosen;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        loadWith(3, seed);
        const std::vector<int> on = activeSpots(3);
        // Must be an ASSERT, because on[0] is read next and would be out of bounds if nothing had
        // been chosen.
        ASSERT_EQ(on.size(), 1u) << "seed " << seed;
        EXPECT_EQ(hinted(), &find("Spots/Spot" + std::to_string(on[0])));
        chosen.insert(on[0]);
    }
    EXPECT_EQ(chosen.size(), 3u);
}

TEST_P(Randomizers, AnEmptyOrMissingListIsASceneErrorAtTheComponent) {
    // The text stops right after the component's type, with its braces still open. One variant
    // adds an empty list before closing them and the other closes them at once, and both must give
    // the same message.
    const std::string head = R"({"objects": [{"name": "Randomizer", "components": [{"type": ")" + std::string(GetParam().type) + "\"";
    for (const std::string& text : {head + ", \"" + GetParam().list + "\": []}]}]}", head + "}]}]}"}) {
        // Uses a world of its own, because load() treats a scene that fails to load as a test
        // failure.
        World w{WorldConfig{HH_TEST_DATA}};
        std::vector<std::string> errors;
        EXPECT_FALSE(w.scenes().loadFromText(text, "empty.json", LoadMode::Single, &errors)) << text;
        ASSERT_EQ(errors.size(), 1u) << text;
        // The path in the message points at the first component of the first object, which is
        // where the randomizer sits in this scene.
        EXPECT_EQ(errors[0], std::string("empty.json: /objects/0/components/0: ") + GetParam().list +
                                 ": the list of candidates is empty; one is needed");
    }
}

TEST_P(Randomizers, ACandidateGoneByTheStartPlacesNothing) {
    // The randomizer is inactive in the scene, so the step inside load() does not make it choose
    // yet. Its list is valid at load time, which keeps this apart from the empty-list error.
    load(R"({"name": "Hints", "components": [{"type": "HintManager"}]},
            {"name": "Spot", "active": false},
            {"name": "Randomizer", "active": false, "components": [{"type": ")" + std::string(GetParam().type) +
         R"(", ")" + GetParam().list + R"(": ["Spot"]}]})");
    // The order matters: the candidate is destroyed and a step run before the randomizer is
    // switched on, so it starts with a list whose only entry is gone. It must then leave the hint
    // empty.
    world->destroy(find("Spot"));
    world->step(kStep);
    find("Randomizer").setActive(true);
    world->step(kStep);
    EXPECT_EQ(hinted(), nullptr);
}

// Names each instance after its component type, so a failure tells which randomizer it concerns.
INSTANTIATE_TEST_SUITE_P(Each, Randomizers, ::testing::ValuesIn(kRandomizers),
                         [](const auto& c) { return std::string(c.param.type); });

// ---- Key triggers and the progress box.

const char* kChain = R"(
    {"name": "Player", "tag": "Player"}, {"name": "Ball", "tag": "Interact"},
    {"name": "NextKey", "active": false},
    {"name": "Canvas", "children": [{"name": "Panel", "active": false, "children": [
        {"name": "Msg", "components": [{"type": "Text", "text": ""}]},
        {"name": "Box", "components": [{"type": "Image"}]}]}]},
    {"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true},
        {"type": "KeysTrigger", "nextkey": "NextKey", "panel": "Canvas/Panel", "msg": "2 of 4 keys",
         "msgtext": "Canvas/Panel/Msg", "boximg": "Canvas/Panel/Box"}]})";

struct FillCase {
    // The box's fill when the trigger is entered, and the fill it must end at: a quarter more, but
    // at most 1. So 0.5 ends at 0.75, and 1 stays 1.
    float before, after;
};

class KeyChain : public Collectibles, public ::testing::WithParamInterface<FillCase> {};

// Four triggers fill the box; one that finds it full still shows the panel and its message.
TEST_P(KeyChain, APlayerRevealsTheNextKeyAndTheBoxGrowsAQuarterUpToFull) {
    load(kChain);
    auto* box = find("Canvas/Panel/Box").getComponent<Image>();
    // Sets the fill that earlier triggers would have left, so each case needs only one trigger in
    // the scene.
    box->setFillAmount(GetParam().before);
    find("Trigger").getComponent<KeysTrigger>()->onTriggerEnter(with("Player"));
    EXPECT_TRUE(active("NextKey"));
    EXPECT_TRUE(active("Canvas/Panel"));
    EXPECT_EQ(find("Canvas/Panel/Msg").getComponent<Text>()->text, "2 of 4 keys");
    // The trigger switches itself off on entry, yet the box is still expected to grow afterwards,
    // so the filling must not depend on the trigger staying active.
    EXPECT_FALSE(active("Trigger"));
    runFor(0.5f);
    // Checked on the way, so a fill that overshoots and then comes back is caught as well; after
    // 1.1 s in total it must have arrived.
    EXPECT_LE(box->fillAmount(), GetParam().after);
    runFor(0.6f);
    EXPECT_NEAR(box->fillAmount(), GetParam().after, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Fills, KeyChain,
                         ::testing::Values(FillCase{0, 0.25f}, FillCase{0.5f, 0.75f}, FillCase{0.75f, 1},
                                           FillCase{1, 1}));

// ---- Bodies that are not the player.

struct PassCase {
    const char* name;
    const char* objects;
    std::function<void(Component&, const Contact&)> enter;
    const char* component;
    // Paths whose state is recorded before the entry and compared after it. Some start on and
    // others off, so a change in either direction is noticed.
    std::vector<const char*> unchanged;  // objects whose activity an entry would change
};

// PickKey comes last among the key's components, and PassThrough relies on that to find it. Model
// is a child of its own, so it can disappear while Key stays on for the delays.
const char* kFinalKey = R"(
    {"name": "Player", "tag": "Player"}, {"name": "Ball", "tag": "Interact"},
    {"name": "Levels", "components": [{"type": "LevelsManager", "MissionCompletePanel": "Complete"}]},
    {"name": "Complete", "active": false}, {"name": "Power", "active": false},
    {"name": "Key", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "PickKey", "power": "Power"}],
     "children": [{"name": "Model"}]})";

// The lid's animator starts disabled and the scene camera starts off, so both can be seen to come
// on. TreasureBoxTrigger is the last component of Box for the same reason as PickKey in the scene
// above.
const char* kTreasure = R"(
    {"name": "Player", "tag": "Player"}, {"name": "Ball", "tag": "Interact"},
    {"name": "Levels", "components": [{"type": "LevelsManager", "MissionCompletePanel": "Complete"}]},
    {"name": "Complete", "active": false}, {"name": "Controls"}, {"name": "Cam", "active": false},
    {"name": "Lid", "components": [{"type": "Animator", "enabled": false}]},
    {"name": "Box", "components": [{"type": "BoxCollider", "isTrigger": true},
        {"type": "TreasureBoxTrigger", "Player": "Player", "Controlls": "Controls", "CutsceneCam": "Cam",
         "hover": "Box/Hover", "animator": "Lid", "time": 2, "Final": false}],
     "children": [{"name": "Hover"}]})";

const PassCase kPassCases[] = {
    {"KeysTrigger", kChain, [](Component& c, const Contact& k) { c.onTriggerEnter(k); }, "Trigger",
     {"NextKey", "Canvas/Panel", "Trigger"}},
    {"PickKey", kFinalKey, [](Component& c, const Contact& k) { c.onTriggerEnter(k); }, "Key",
     {"Key/Model", "Power", "Complete", "Key"}},
    {"TreasureBoxTrigger", kTreasure, [](Component& c, const Contact& k) { c.onTriggerEnter(k); }, "Box",
     {"Player", "Controls", "Cam", "Box/Hover", "Box"}},
};

class PassThrough : public Collectibles, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassThrough, BodiesWithoutThePlayerTagChangeNothing) {
    load(GetParam().objects);
    std::vector<bool> before;
    for (const char* path : GetParam().unchanged) before.push_back(active(path));
    // Takes the last component of the object, so the one under test has to be listed after the
    // collider in the scene.
    Component* c = find(GetParam().component).components().back().get();
    GetParam().enter(*c, with("Ball"));
    // A contact without an object must be ignored too, not dereferenced.
    GetParam().enter(*c, Contact{});
    // Longer than the delays of these components, the longest being the final key's at about 4 s,
    // so an effect that was wrongly scheduled would have shown by now.
    runFor(6);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(active(GetParam().unchanged[i]), before[i]) << GetParam().unchanged[i];
}

INSTANTIATE_TEST_SUITE_P(Each, PassThrough, ::testing::ValuesIn(kPassCases),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- The final key, the treasure box and the power-up.

TEST_F(Collectibles, TheFinalKeyShowsItsPowerThenCompletesTheMission) {
    // The model goes at once, the power comes on between 0.9 s and 1.1 s, and the mission is
    // complete by 4.1 s. Checking Complete as soon as the power is on proves that the two do not
    // arrive together.
    load(kFinalKey);
    find("Key").getComponent<PickKey>()->onTriggerEnter(with("Player"));
    EXPECT_FALSE(active("Key/Model"));
    runFor(0.9f);
    EXPECT_FALSE(active("Power"));
    runFor(0.2f);
    EXPECT_TRUE(active("Power"));
    EXPECT_FALSE(active("Complete"));
    runFor(3);
    EXPECT_TRUE(active("Complete"));
    EXPECT_FALSE(active("Key"));
}

struct BoxCase {
    // Final is the flag set on the box; the other two say whether the level must be completed and
    // whether the box is still on afterwards.
    bool Final;
    bool completes, boxStays;
};

class TreasureBoxes : public Collectibles, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(TreasureBoxes, TheSceneCameraHoldsTheViewForTimeThenTheBoxEndsTheLevelOrGoes) {
    load(kTreasure);
    auto* box = find("Box").getComponent<TreasureBoxTrigger>();
    // Overrides the false written in the scene. It is set before the entry, so the whole sequence
    // runs with the value of this case.
    box->Final = GetParam().Final;
    box->onTriggerEnter(with("Player"));
    EXPECT_FALSE(active("Player"));
    EXPECT_FALSE(active("Controls"));
    EXPECT_TRUE(active("Cam"));
    EXPECT_FALSE(active("Box/Hover"));
    EXPECT_TRUE(find("Lid").getComponent<Animator>()->enabled());
    // With its collider off, the box cannot be entered a second time while the camera is showing.
    EXPECT_FALSE(find("Box").getComponent<BoxCollider>()->enabled());
    // The scene sets time to 2, so the camera must still be on at 1.9 s and off at 2.1 s, when the
    // player and the controls come back.
    runFor(1.9f);
    EXPECT_TRUE(active("Cam"));
    runFor(0.2f);
    EXPECT_FALSE(active("Cam"));
    EXPECT_TRUE(active("Player"));
    EXPECT_TRUE(active("Controls"));
    EXPECT_EQ(active("Complete"), GetParam().completes);
    EXPECT_EQ(active("Box"), GetParam().boxStays);
}

// A final box completes the level and stays where it is; any other completes nothing and is
// switched off.
INSTANTIATE_TEST_SUITE_P(FinalOrNot, TreasureBoxes,
                         ::testing::Values(BoxCase{true, true, true}, BoxCase{false, false, false}));

TEST_F(Collectibles, ThePowerUpShowsItsEffect23SecondsAfterEachActivation) {
    load(R"({"name": "Effect", "active": false},
            {"name": "Power", "active": false, "components": [{"type": "PowerUp", "power": "Effect"}]})");
    // Power is inactive in the scene, so the wait starts here and not in load(). The effect must
    // still be off after 23 s and on a quarter of a second later.
    find("Power").setActive(true);
    runFor(23.0f);
    EXPECT_FALSE(active("Effect"));
    runFor(0.25f);
    EXPECT_TRUE(active("Effect"));
}

}  // namespace
}  // namespace hh::game::test
