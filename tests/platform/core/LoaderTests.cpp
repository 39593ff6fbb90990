/*
 * Loads scenes and prefabs and checks both outcomes: what a good text puts into objects and
 * components, and which message and place a broken one is reported with. The fixture passes text
 * to the loader under a made-up file name, collects the messages in errors and leaves the world
 * for the test to inspect. Prefabs and meshes such as Lamp and tri come from the test data folder.
 * The last test writes its own scene files and holds three ways of checking them, by name, from a
 * file read on another thread and in bulk, to the same messages.
 */
#include "platform/core/MeshData.h"
#include "platform/core/SceneLoader.h"
#include "tests/platform/core/Probe.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace hh::test {
namespace {

using ::testing::HasSubstr;

enum class Mood { Calm, Angry };
// Scene text uses these names. A number that matches no value is refused, as the case with 7
// shows.
HH_REGISTER_ENUM(Mood, {"Calm", Mood::Calm}, {"Angry", Mood::Angry});

// Used as a list element, so the loader has to read a vector inside a struct inside a list.
struct Waypoint {
    Vec3 at{0, 0, 0};
    float pause = 0;
};
HH_REGISTER_STRUCT(Waypoint) { c.field("at", &Waypoint::at).field("pause", &Waypoint::pause); }

// One field of every kind the loader reads.
class Fields : public Component {
public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string text;
    Mood mood = Mood::Calm;
    Vec3 offset{0, 0, 0};
    // Scenes write this as three angles in degrees, as in [0, 90, 0], and not as the four numbers
    // stored here.
    Quat turn{1, 0, 0, 0};
    Color tint = colors::white;
    std::vector<int> numbers;
    std::vector<Waypoint> route;
    Ref<Object> target;
    // Scene text names an object, and the loader looks up the Probe on it. An object without one
    // is reported as a missing reference.
    Ref<Probe> probe;
    std::vector<Ref<Object>> many;
    AssetRef<MeshData> mesh;
    EventList onUse;
};
// The strings are the keys that scene text must use. A key that is not listed, such as "cuont", is
// an error and is not ignored, so a new field needs a line here before a scene can set it.
HH_REGISTER_COMPONENT(Fields) {
    c.field("count", &Fields::count)
        .field("speed", &Fields::speed)
        .field("on", &Fields::on)
        .field("text", &Fields::text)
        .field("mood", &Fields::mood)
        .field("offset", &Fields::offset)
        .field("turn", &Fields::turn)
        .field("tint", &Fields::tint)
        .field("numbers", &Fields::numbers)
        .field("route", &Fields::route)
        .field("target", &Fields::target)
        .field("probe", &Fields::probe)
        .field("many", &Fields::many)
        .field("mesh", &Fields::mesh)
        .field("onUse", &Fields::onUse);
}

class Loader : public ::testing::Test {
protected:
    // The journal outlives each test, and the prefab test compares its whole content, so lines
    // from earlier tests must be gone.
    void SetUp() override { journal().clear(); }
    // Clearing first means that errors belongs to this call alone. The broken cases load twice and
    // look at the first message of the second load.
    bool load(const std::string& text) {
        errors.clear();
        return world.scenes().loadFromText(text, "scenes/broken.json", LoadMode::Single, &errors);
    }
    Object* find(const std::string& path) { return world.scenes().activeScene()->find(path); }
    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
};

TEST_F(Loader, ReadsEveryKindOfField) {
    // A refers to B and B/C before either appears in the file, so references can be resolved only
    // once all objects exist. "#bee" reaches B by its id instead of its path.
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "A", "components": [{"type": "Fields", "count": 3, "speed": 1.5, "on": true, "text": "hi",
            "mood": "Angry", "offset": [1, 2, 3], "turn": [0, 90, 0], "tint": "#ff000080", "numbers": [4, 5],
            "route": [{"at": [1, 0, 1], "pause": 2}], "target": "B/C", "probe": "B", "many": ["B", "#bee"],
            "mesh": "tri", "onUse": [{"target": "B", "method": "Count", "arg": 2}, {"target": "B/C", "method": "SetActive", "arg": false}]}]},
        {"name": "B", "id": "bee", "components": [{"type": "Probe", "label": "b"}], "children": [{"name": "C"}]}
    ]})")) << errors.front();
    auto* f = find("A")->getComponent<Fields>();
    EXPECT_EQ(f->count, 3);
    EXPECT_FLOAT_EQ(f->speed, 1.5f);
    EXPECT_TRUE(f->on);
    EXPECT_EQ(f->text, "hi");
    EXPECT_EQ(f->mood, Mood::Angry);
    EXPECT_EQ(f->offset, Vec3(1, 2, 3));
    // A turn of 90 degrees about the second axis takes forward to +x. The tolerance allows for
    // rounding in the conversion from angles.
    EXPECT_NEAR((f->turn * vec::forward).x, 1.0f, 1e-5f);
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(f->tint.a, 128.0f / 255.0f, 1e-5f);
    EXPECT_EQ(f->numbers, (std::vector<int>{4, 5}));
    ASSERT_EQ(f->route.size(), 1u);
    EXPECT_FLOAT_EQ(f->route[0].pause, 2.0f);
    EXPECT_EQ(f->target.get(), find("B/C"));
    EXPECT_EQ(f->probe.get(), find("B")->getComponent<Probe>());
    ASSERT_EQ(f->many.size(), 2u);
    EXPECT_EQ(f->many[1].get(), find("B"));
    EXPECT_EQ(f->mesh->indices.size(), 3u);
    f->onUse.invoke();
    // Count was bound with the argument 2, so a single invoke brings calls from 0 to 2.
    EXPECT_EQ(find("B")->getComponent<Probe>()->calls, 2);
    EXPECT_FALSE(find("B/C")->activeSelf());
}

// One small broken scene per kind of error: each names the file and the JSON pointer.
struct BrokenCase {
    const char* name;
    const char* scene;
    // Matched as a part of the first message, so a case may leave out the file name or the end of
    // the text.
    const char* expected;
};

class BrokenScenes : public Loader, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScenes, ReportFileAndPointerAndDoNotLoad) {
    // Gives the broken scene something to replace, so that the last check can show that a failed
    // load leaves the old scene in place.
    ASSERT_TRUE(load(R"({"objects": [{"name": "Before"}]})"));
    EXPECT_FALSE(load(GetParam().scene));
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(errors.empty());
    // Only the first message is compared, so the intended error of a new case has to be the first
    // one its scene reports.
    EXPECT_THAT(errors.front(), HasSubstr(GetParam().expected));
    // The scene that was there stays.
    EXPECT_NE(world.scenes().activeScene()->find("Before"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, BrokenScenes,
    ::testing::Values(
        BrokenCase{"UnknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                   "scenes/broken.json: /objects/0/components/0/type: unknown type 'Nope'"},
        BrokenCase{"UnknownField", R"({"objects": [{"components": [{"type": "Fields", "cuont": 1}]}]})",
                   "scenes/broken.json: /objects/0/components/0/cuont: unknown field 'cuont' of Fields"},
        BrokenCase{"UnknownObjectKey", R"({"objects": [{"nmae": "A"}]})",
                   "scenes/broken.json: /objects/0/nmae: unknown field 'nmae'"},
        BrokenCase{"UnknownMethod",
                   R"({"objects": [{"name": "A", "components": [{"type": "Fields", "onUse": [{"target": "A", "method": "Fly"}]}]}]})",
                   "scenes/broken.json: /objects/0/components/0/onUse/0/method: method 'Fly' is not registered on 'A'"},
        BrokenCase{"WrongMethodArgument",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Fields", "onUse": [{"target": "A", "method": "Count", "arg": "two"}]}]}]})",
                   "/objects/0/components/1/onUse/0/arg: expected an integer for 'Count'"},
        BrokenCase{"WrongType", R"({"objects": [{"components": [{"type": "Fields", "count": "three"}]}]})",
                   "scenes/broken.json: /objects/0/components/0/count: expected an integer, found a string"},
        BrokenCase{"WrongVectorLength", R"({"objects": [{"components": [{"type": "Fields", "offset": [1, 2]}]}]})",
                   "/objects/0/components/0/offset: expected a list of 3 numbers"},
        BrokenCase{"UnknownEnumValue", R"({"objects": [{"components": [{"type": "Fields", "mood": "Sleepy"}]}]})",
                   "/objects/0/components/0/mood: unknown value 'Sleepy'"},
        BrokenCase{"EnumNumberOutOfRange", R"({"objects": [{"components": [{"type": "Fields", "mood": 7}]}]})",
                   "/objects/0/components/0/mood: unknown value 7"},
        BrokenCase{"MissingReference", R"({"objects": [{"components": [{"type": "Fields", "target": "Ghost/Arm"}]}]})",
                   "scenes/broken.json: /objects/0/components/0/target: missing reference: no object 'Ghost/Arm'"},
        BrokenCase{"ReferenceWithoutComponent",
                   R"({"objects": [{"name": "A", "components": [{"type": "Fields", "probe": "A"}]}]})",
                   "/objects/0/components/0/probe: missing reference: 'A' has no Probe"},
        BrokenCase{"MissingAsset", R"({"objects": [{"components": [{"type": "Fields", "mesh": "nothing"}]}]})",
                   "scenes/broken.json: /objects/0/components/0/mesh: missing mesh 'nothing'"},
        BrokenCase{"AssetPathLeavesAssets", R"({"objects": [{"components": [{"type": "Fields", "mesh": "../../etc/passwd"}]}]})",
                   "/objects/0/components/0/mesh: missing mesh '../../etc/passwd': path leaves assets/"},
        BrokenCase{"PrefabPathLeavesAssets", R"({"objects": [{"prefab": "../secret"}]})",
                   "/objects/0/prefab: missing prefab '../secret': path leaves assets/"},
        BrokenCase{"PrefabContainsItself", R"({"objects": [{"prefab": "Loop"}]})", "nests too deep"},
        BrokenCase{"OverrideOfMissingComponent",
                   R"({"objects": [{"prefab": "Lamp", "overrides": {"Bulb": {"components": {"Fields": {"count": 2}}}}}]})",
                   "/objects/0/overrides/Bulb/components/Fields: 'Bulb' of prefab 'Lamp' has no component 'Fields'"},
        BrokenCase{"DuplicateId", R"({"objects": [{"id": "x"}, {"id": "x"}]})", "/objects/1/id: id 'x' is used twice"},
        BrokenCase{"SyntaxError", "{\"objects\": [\n  {\"name\": }\n]}", "scenes/broken.json: /: syntax error at line 2"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Loader, EveryErrorOfAFileIsReported) {
    EXPECT_FALSE(load(R"({"objects": [{"components": [{"type": "Fields", "count": "x", "speed": "y"}, {"type": "Nope"}]}]})"));
    // The wrong count, the wrong speed and the unknown type make three. The loader goes on after
    // an error instead of stopping at the first.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(Loader, PrefabInstancesWithOverridesAndInternalReferences) {
    // Left keeps the prefab's fields and changes only its name and position. Right changes fields
    // on the root through the key "" and switches on its Bulb, which is inactive in the prefab.
    ASSERT_TRUE(load(R"({"objects": [
        {"prefab": "Lamp", "name": "Left", "transform": {"position": [-1, 0, 0]}},
        {"prefab": "Lamp", "name": "Right", "overrides": {"": {"components": {"Fields": {"count": 5, "target": "Left"}}},
                                                        "Bulb": {"active": true}}}
    ]})")) << errors.front();
    auto* left = find("Left")->getComponent<Fields>();
    auto* right = find("Right")->getComponent<Fields>();
    EXPECT_EQ(left->count, 1);
    EXPECT_EQ(left->target.get(), find("Left/Bulb"));  // the prefab's own reference, per instance
    EXPECT_EQ(right->count, 5);
    EXPECT_EQ(right->target.get(), find("Left"));  // an override refers by scene paths
    EXPECT_FALSE(find("Left/Bulb")->activeSelf());
    EXPECT_TRUE(find("Right/Bulb")->activeSelf());
    // Each instance has a Bulb, but only the one on the right is active, so there is one set of
    // lines and not two.
    EXPECT_EQ(journal(), (std::vector<std::string>{"bulb:awake", "bulb:enable", "bulb:start"}));
}

TEST_F(Loader, RuntimeInstantiationRunsTheLifecycle) {
    ASSERT_TRUE(load(R"({"objects": [{"name": "Room"}]})"));
    // The last argument is the parent's transform, which puts the new object under Room and gives
    // it the path Room/Lamp.
    Object* lamp = world.instantiate("Lamp", Vec3(0, 2, 0), kIdentity, &find("Room")->transform());
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->path(), "Room/Lamp");
    // The reference inside the prefab must find the Bulb of this very instance, even though its
    // path now begins with Room.
    EXPECT_EQ(lamp->getComponent<Fields>()->target.get(), find("Room/Lamp/Bulb"));
    EXPECT_EQ(world.instantiate("NoSuchPrefab"), nullptr);
}

TEST_F(Loader, CheckReportsWithoutKeepingAnything) {
    // No such scene exists in the test data. The check answers with one message that holds the
    // path it looked for.
    auto errs = world.scenes().check("missing-scene");
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_THAT(errs[0], HasSubstr("scenes/missing-scene.json"));
}

// A scene file read and parsed on another thread checks as the scene by its name does:
// the same messages, in the same order, for good, broken, unparsable and missing files.
TEST(SceneFiles, ReadOnAnotherThreadTheyCheckAsByName) {
    // A separate assets root lets the test write its own scene files without touching the shared
    // test data.
    const std::filesystem::path root = makeTempDir("scenefiles");
    std::filesystem::create_directories(root / "scenes");
    // One file without errors, one with three, and one that does not parse. The name "missing"
    // used below is left out on purpose, so it has no file.
    const std::pair<const char*, const char*> files[] = {
        {"good", R"({"objects": [{"name": "A", "components": [{"type": "Fields", "count": 2}]}]})"},
        {"fields", R"({"objects": [{"components": [{"type": "Fields", "count": "x", "target": "Nobody"}, {"type": "Nope"}]}]})"},
        {"syntax", "{\"objects\": [\n  {\"name\": }\n]}"},
    };
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before anything reads them.
    for (auto& [name, text] : files) std::ofstream(root / "scenes" / (std::string(name) + ".json")) << text;
    World world{WorldConfig{root}};
    for (const char* name : {"good", "fields", "syntax", "missing"}) {
        SCOPED_TRACE(name);
        const auto byName = world.scenes().check(name);
        // launch::async forces a separate thread, where the default policy could run the read on
        // this one. Only reading and parsing happen there: get() waits for the result, and the
        // check itself runs here.
        auto read = std::async(std::launch::async, [&] { return SceneManager::readSceneFile(world.assets(), name); });
        EXPECT_EQ(world.scenes().check(read.get()), byName);
        // Two empty lists would also be equal, so this makes sure that the broken names really do
        // report something.
        EXPECT_EQ(byName.empty(), std::string(name) == "good");
    }
    // The largest file, which is read first, reports in its place all the same; the
    // documents handed back stand in the list's order, null where a file did not parse;
    // what is to run meanwhile has run before the checks return.
    std::string big = R"({"objects": [)";
    // Each of the 300 good objects ends in a comma, which is valid because one more object
    // follows. That last one has the only error, so the text holds 301 objects and gives one
    // message.
    for (int i = 0; i < 300; ++i) big += "{\"name\": \"B" + std::to_string(i) + "\", \"components\": [{\"type\": \"Fields\", \"count\": 1}]},";
    big += R"({"components": [{"type": "Fields", "count": "x"}]}]})";
    std::ofstream(root / "scenes" / "big.json") << big;
    // "fields" is listed twice, so a repeated name must get its own result at both places. "big"
    // stands at index 3, although it is read first.
    const std::vector<std::string> all = {"fields", "missing", "good", "big", "syntax", "fields"};
    // Both ways of calling are covered, since the caller may want the parsed documents or may pass
    // null for them. The messages must be the same either way.
    for (const bool handBack : {false, true}) {
        SCOPED_TRACE(handBack ? "documents handed back" : "documents taken apart");
        std::vector<std::shared_ptr<const nlohmann::json>> documents;
        bool ran = false;
        const auto found = world.scenes().checkAll(all, handBack ? &documents : nullptr, [&] { ran = true; });
        // ran is a plain bool without a lock, so reading it here relies on the callback having
        // finished before checkAll returns.
        EXPECT_TRUE(ran);
        ASSERT_EQ(found.size(), all.size());
        // The single check by name is the reference: the bulk result must match it message by
        // message at the same index.
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(found[i], world.scenes().check(all[i])) << all[i];
        EXPECT_EQ(found[3].size(), 1u);
        // An ASSERT, because the loop below indexes all by the positions in documents. When null
        // was passed, the vector stays empty and the loop does nothing.
        ASSERT_EQ(documents.size(), handBack ? all.size() : 0u);
        for (std::size_t i = 0; i < documents.size(); ++i)
            EXPECT_EQ(documents[i] == nullptr, all[i] == "missing" || all[i] == "syntax") << all[i];
        if (handBack) {
            // A document that is handed back must be whole: all 301 objects are still in it after
            // the check has used it.
            EXPECT_EQ(documents[3]->at("objects").size(), 301u);
        }
    }
    // The wrong count, the missing "Nobody" and the unknown type "Nope" make three, so a check by
    // name still gives the full list after the bulk run.
    EXPECT_EQ(world.scenes().check("fields").size(), 3u);
    EXPECT_THAT(world.scenes().check("syntax").front(), HasSubstr("scenes/syntax.json: /: syntax error at line 2"));
    // None of the checks above may leave a scene behind in the world.
    EXPECT_TRUE(world.scenes().loadedScenes().empty());
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace hh::test
