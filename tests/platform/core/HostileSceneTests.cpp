// Scenes and prefabs built to break the loader: each must end in an error that names
// the file and the place, never in a crash, a hang or memory without bound.
#include "platform/core/JsonText.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "tests/platform/core/Probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hh::test {
namespace {

using ::testing::HasSubstr;

// The reference sits one level inside a list element, so a deferred write reaches it through an
// index first and would hit the wrong element if the list had been replaced meanwhile.
struct Stop {
    Ref<Object> at;
};
HH_REGISTER_STRUCT(Stop) { c.field("at", &Stop::at); }

// Lists of every kind that deferred references fill: an event list, references, structs
// holding references.
class Switchboard : public Component {
public:
    EventList onClick;
    std::vector<Ref<Object>> targets;
    std::vector<Stop> stops;
    // Not registered as a field, so scene text cannot set it. Only Pick writes it, and a value
    // here proves that an event fired with an object as its argument.
    Ref<Object> picked;
    // This int and the float below play no part in the list tests. They are there for scene text
    // to overflow.
    int layerish = 0;
    float gain = 0;
    void Pick(Object* o) { picked = o; }
};
HH_REGISTER_COMPONENT(Switchboard) {
    c.field("onClick", &Switchboard::onClick)
        .field("targets", &Switchboard::targets)
        .field("stops", &Switchboard::stops)
        .field("layerish", &Switchboard::layerish)
        .field("gain", &Switchboard::gain)
        .method("Pick", &Switchboard::Pick);
}

class HostileScenes : public ::testing::Test {
protected:
    // Old messages are cleared first, so errors holds those of the latest call even when a test
    // loads twice. The file name is only a label for the messages, since the scene itself comes
    // from the string.
    bool load(const std::string& text) {
        errors.clear();
        return world.scenes().loadFromText(text, "scenes/hostile.json", LoadMode::Single, &errors);
    }
    // Paths run from a root object down, as in "Plain/Button", and an object that is not there
    // gives null. Call it only once a scene has loaded.
    Object* find(const std::string& path) { return world.scenes().activeScene()->find(path); }
    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
};

// The prefab sets every list; the scene's overrides set them again (longer, shorter,
// empty). The prefab's fix-ups must not write into the lists the overrides replaced.
TEST_F(HostileScenes, OverridesOfListsThePrefabAlsoSetsReplaceThem) {
    // The override key "" stands for the root object of the prefab. Names inside an override are
    // scene paths, which is why the second instance writes its own button as "Longer/Button".
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Lamp"}, {"name": "Fan"},
        {"prefab": "Panel", "name": "Plain"},
        {"prefab": "Panel", "name": "Longer", "overrides": {"": {"components": {"Switchboard": {
            "onClick": [{"target": "Lamp", "method": "SetActive", "arg": false},
                        {"target": "Longer", "method": "Pick", "arg": "Fan"},
                        {"target": "Longer/Button", "method": "Ping"}],
            "targets": ["Lamp", "Fan", "Longer/Button"],
            "stops": [{"at": "Fan"}, {"at": "Lamp"}]}}}}},
        {"prefab": "Panel", "name": "Emptied", "overrides": {"": {"components": {"Switchboard": {
            "onClick": [], "targets": [], "stops": []}}}}}
    ]})")) << ::testing::PrintToString(errors);

    // Plain overrides nothing, so it shows what the prefab itself sets: the button and then the
    // root as targets, a stop at the button, and events that count once on the button and pick it.
    // The other two instances must differ from these values.
    auto* plain = find("Plain")->getComponent<Switchboard>();
    ASSERT_EQ(plain->targets.size(), 2u);
    EXPECT_EQ(plain->targets[0].get(), find("Plain/Button"));
    EXPECT_EQ(plain->targets[1].get(), find("Plain"));
    EXPECT_EQ(plain->stops.at(0).at.get(), find("Plain/Button"));
    plain->onClick.invoke();
    EXPECT_EQ(find("Plain/Button")->getComponent<Probe>()->calls, 1);
    EXPECT_EQ(plain->picked.get(), find("Plain/Button"));

    auto* longer = find("Longer")->getComponent<Switchboard>();
    ASSERT_EQ(longer->targets.size(), 3u);
    // The first target in the prefab is the button, so a prefab fix-up that ran after the override
    // would leave Longer/Button here instead of Lamp.
    EXPECT_EQ(longer->targets[0].get(), find("Lamp"));
    EXPECT_EQ(longer->targets[2].get(), find("Longer/Button"));
    ASSERT_EQ(longer->stops.size(), 2u);
    EXPECT_EQ(longer->stops[1].at.get(), find("Lamp"));
    longer->onClick.invoke();
    EXPECT_FALSE(find("Lamp")->activeSelf());
    EXPECT_EQ(longer->picked.get(), find("Fan"));
    EXPECT_EQ(find("Longer/Button")->getComponent<Probe>()->calls, 1);  // Ping, not the prefab's Count

    // An empty list counts as an override too, not as a missing one. A prefab fix-up for target 0
    // or 1 would now write outside the emptied vector.
    auto* emptied = find("Emptied")->getComponent<Switchboard>();
    EXPECT_TRUE(emptied->targets.empty());
    EXPECT_TRUE(emptied->stops.empty());
    EXPECT_TRUE(emptied->onClick.bindings.empty());
}

TEST_F(HostileScenes, AnOverriddenListStillReportsItsOwnMissingReferences) {
    // The instance is given no name and the event addresses it as "Panel". What cannot be found is
    // the target "Ghost" and the argument "Nobody".
    EXPECT_FALSE(load(R"({"objects": [{"prefab": "Panel", "overrides": {"": {"components": {"Switchboard": {
        "targets": ["Ghost"], "onClick": [{"target": "Panel", "method": "Pick", "arg": "Nobody"}]}}}}}]})"));
    // The override key "" makes an empty step in the pointer, hence the two slashes after
    // overrides. Contains leaves the order of the two errors open.
    EXPECT_THAT(errors, ::testing::Contains(HasSubstr(
                            "scenes/hostile.json: /objects/0/overrides//components/Switchboard/targets/0: missing reference")));
    EXPECT_THAT(errors, ::testing::Contains(HasSubstr("/components/Switchboard/onClick/0/arg: missing reference")));
}

// Repeats open, adds inner once, then repeats close as often: nested(2, "[", "7", "]") gives
// "[[7]]", and 0 levels give inner alone. An inner text that opens a bracket itself adds one more
// level to the count.
std::string nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

struct HostileCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // A std::string, unlike its neighbours, because nested and withBoard build some of the scenes
    // at run time.
    std::string scene;
    const char* expected;
};

class HostileSceneFiles : public HostileScenes, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSceneFiles, AreRefusedWithTheFileAndThePlace) {
    // A good scene goes in first, so that the last check can tell whether the refused one
    // disturbed what was already loaded.
    ASSERT_TRUE(load(R"({"objects": [{"name": "Before"}]})"));
    EXPECT_FALSE(load(GetParam().scene));
    EXPECT_THAT(errors, ::testing::Contains(HasSubstr(GetParam().expected))) << ::testing::PrintToString(errors);
    EXPECT_NE(find("Before"), nullptr);
}

// The fields are pasted in as raw text, so a number reaches the parser exactly as written. The
// text before them is 66 characters long and "gain": with its space takes 8 more, which puts the
// number at column 75, as NumberBeyondDouble expects. Changing this prefix means changing that
// column.
std::string withBoard(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Switchboard", )" + fields + "}]}]}";
}

// The numbers fail at different stages. 1e400 is beyond a double and stops the parser, so its
// pointer is just "/". 1e39 is a valid double but beyond a float (about 3.4e38), so the field
// reports it. 4294967296 is 2 to the power 32, which a bare cast to a 32-bit int would turn into
// 0. Of the 20000 brackets, the 257th is the first past the limit, hence column 257.
INSTANTIATE_TEST_SUITE_P(
    Loader, HostileSceneFiles,
    ::testing::Values(
        HostileCase{"NumberBeyondDouble", withBoard(R"("gain": 1e400)"),
                    "scenes/hostile.json: /: syntax error at line 1, column 75: number overflow parsing '1e400'"},
        HostileCase{"FloatLayer", R"({"objects": [{"layer": 1e90}]})",
                    "scenes/hostile.json: /objects/0/layer: expected an integer from"},
        HostileCase{"FractionalInteger", withBoard(R"("layerish": 2.5)"), "/components/0/layerish: expected an integer, found 2.5"},
        HostileCase{"IntegerPastInt", withBoard(R"("layerish": 3000000000)"),
                    "/components/0/layerish: expected an integer from -2147483648 to 2147483647, found 3000000000"},
        HostileCase{"HugeUnsigned", withBoard(R"("layerish": 18446744073709551615)"), "/components/0/layerish: expected an integer from"},
        HostileCase{"FloatPastFloat", withBoard(R"("gain": 1e39)"), "/components/0/gain: expected a finite number"},
        HostileCase{"CoordinatePastFloat", R"({"objects": [{"transform": {"position": [0, 1e39, 0]}}]})",
                    "/objects/0/transform/position/1: expected a finite number"},
        HostileCase{"RotationPastFloat", R"({"objects": [{"transform": {"rotation": [-1e39, 0, 0]}}]})",
                    "/objects/0/transform/rotation/0: expected a finite number"},
        HostileCase{"EventArgumentPastInt",
                    R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Switchboard",
                        "onClick": [{"target": "A", "method": "Count", "arg": 1e12}]}]}]})",
                    "/components/1/onClick/0/arg: expected an integer for 'Count'"},
        HostileCase{"EventArgumentIntegerPastInt",
                    R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Switchboard",
                        "onClick": [{"target": "A", "method": "Count", "arg": 4294967296}]}]}]})",
                    "/components/1/onClick/0/arg: expected an integer from"},
        HostileCase{"OverrideLayerOutOfRange", R"({"objects": [{"prefab": "Panel", "layer": 99}]})",
                    "/objects/0/layer: a layer is 0 to 31"},
        HostileCase{"OverrideLayerFloat", R"({"objects": [{"prefab": "Panel", "overrides": {"Button": {"layer": 1e90}}}]})",
                    "/objects/0/overrides/Button/layer: expected an integer from"},
        HostileCase{"MeshCoordinatePastFloat", R"({"objects": [{"components": [{"type": "Fields", "mesh": "hostile_huge"}]}]})",
                    "/objects/0/components/0/mesh: missing mesh 'hostile_huge': meshes/hostile_huge.json: /vertices/"},
        HostileCase{"MeshIndexPastRange", R"({"objects": [{"components": [{"type": "Fields", "mesh": "hostile_index"}]}]})",
                    "/objects/0/components/0/mesh: missing mesh 'hostile_index': meshes/hostile_index.json: /indices/"},
        HostileCase{"JsonNestedTooDeep", nested(20000, "[", "", "]"),
                    "scenes/hostile.json: /: syntax error at line 1, column 257: nested deeper than 256 levels"},
        HostileCase{"ChildrenNestedTooDeep",
                    R"({"objects": [)" + nested(70, R"({"children": [)", "{}", "]}") + "]}",
                    "/children/0: objects nest deeper than 64 levels"}),
    [](const auto& c) { return std::string(c.param.name); });

// The shared text parser: what every loader gets for text no loader should accept.
TEST(JsonText, RefusesWithoutThrowingAndQuotesOnlyWhenAllowed) {
    struct Case {
        std::string text;
        QuoteText quote;
        const char* expected;
        const char* absent;
    };
    // Columns count from 1. In {"a": 1e400} the number starts at column 7, and in the "secret"
    // text the raw line break inside the string is character 16. The same text appears with both
    // settings to show that only QuoteText::Yes lets its content into the message.
    const Case cases[] = {
        {"{\"a\": 1e400}", QuoteText::Yes, "line 1, column 7: number overflow parsing '1e400'", ""},
        {"{\"a\": -1e400}", QuoteText::No, "line 1, column 7: a number beyond the range of a double", "1e400"},
        {"{\"key\": \"secret\nvalue\"}", QuoteText::No, "line 1, column 16: syntax error while parsing value", "secret"},
        {"{\"key\": \"secret\nvalue\"}", QuoteText::Yes, "last read: '\"secret", ""},
        {nested(300, "{\"a\":", "1", "}"), QuoteText::Yes, "nested deeper than 256 levels", ""},
        {"", QuoteText::Yes, "line 1, column 1: syntax error", ""},
        {"[1] [2]", QuoteText::Yes, "syntax error", ""},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because the nested case alone is 1801 characters long.
        SCOPED_TRACE(c.text.substr(0, 40));
        nlohmann::json out;
        std::string error;
        EXPECT_FALSE(parseJsonText(c.text, out, error, c.quote));
        EXPECT_THAT(error, HasSubstr(c.expected));
        // An empty absent means there is nothing to look for. Without this test the check would
        // fail, as the empty string is a substring of every message.
        if (*c.absent) {
            EXPECT_THAT(error, ::testing::Not(HasSubstr(c.absent)));
        }
    }
    nlohmann::json out;
    std::string error;
    // Exactly 256 levels must still be read with the default limit, the counterpart to the
    // refusals beyond it.
    ASSERT_TRUE(parseJsonText(nested(256, "[", "7", "]"), out, error)) << error;
    EXPECT_TRUE(out.is_array());
}

}  // namespace
}  // namespace hh::test
