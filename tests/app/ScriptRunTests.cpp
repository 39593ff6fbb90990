// Steps whose fields are of the wrong kind or out of range fail with a message naming
// the field, change nothing, and the run goes on; the log expectations and the trace
// read the engine log as it comes.

#include "app/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace hh::test {
namespace {

using app::ScenarioRunner;
using ::testing::HasSubstr;
using ::testing::Not;

// A world with one object "Box" at the origin; runs a script and keeps what it printed.
class Run : public ::testing::Test {
protected:
    // Sets the state the scripts below rely on: the box stays at the origin until a step moves it,
    // which is how a refused move is told from one that was carried out.
    void SetUp() override {
        box = &world.createObject("Box");
        // "coins" is the one key these tests store. The keys "name" and "absent" are left unset,
        // and the steps that use "absent" depend on that to get their default.
        Store::of(world).setInt("coins", 5);
    }
    // Returns the runner's status: 0 when all held, 1 when a step failed. A script that does not
    // parse gives -1, which no test expects. Each call makes a new runner on the same world, so
    // objects, stored values and time carry over from one call to the next.
    int run(const std::string& script, const std::string& tracePath = {}) {
        ScenarioRunner runner(world, 0.1f);
        std::string error;
        if (!runner.parse(script, "run.json", error)) {
            // ASSERT macros need a function that returns void, so the failure is added by hand and
            // the early return keeps an unparsed script from running.
            ADD_FAILURE() << error;
            return -1;
        }
        ::testing::internal::CaptureStdout();
        int status = runner.run(tracePath);
        printed = ::testing::internal::GetCapturedStdout();
        return status;
    }
    World world{WorldConfig{HH_TEST_DATA}};
    // Points into the world, which owns the object, so it must not be deleted here.
    Object* box = nullptr;
    std::string printed;
};

// "step" is one JSON object that is pasted into a list of steps. It must pass parse, since the
// fault has to show up during the run. "message" may stand anywhere in the output.
struct BadStep {
    const char* what;
    const char* step;
    const char* message;
};

// Joins the fixture with the parameter, so one test body has both run() and GetParam().
class BadStepRun : public Run, public ::testing::WithParamInterface<BadStep> {};

TEST_P(BadStepRun, FailsNamingTheFieldAndChangesNothing) {
    // The second step has two uses: it shows that the run goes on after a failure, and it holds
    // only if the bad step left the time scale at 1.
    const std::string script = std::string(R"({"steps": [)") + GetParam().step + R"(, {"expect": "timeScale", "equals": 1}]})";
    EXPECT_EQ(run(script), 1);
    // The first step has no time of its own, so it is due at once and fails at 0.00 s.
    EXPECT_THAT(printed, HasSubstr("FAIL run.json: /steps/0 (t=0.00 s): "));
    EXPECT_THAT(printed, HasSubstr(GetParam().message));
    EXPECT_THAT(printed, HasSubstr(", 1 failed"));
    EXPECT_THAT(printed, Not(HasSubstr("/steps/1")));  // the next step ran and held
    // Exact comparison is right here, as a refused step must not write to the position at all.
    EXPECT_EQ(box->transform().position(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
}

// 1e39 fits a double but not a float, which ends near 3.4e38, so it gets through parsing and has
// to be caught by the range check on the field. 1e12 is likewise beyond a 32-bit integer. In the
// store rows the kind of "equals" decides the kind "default" must have.
INSTANTIATE_TEST_SUITE_P(
    Steps, BadStepRun,
    ::testing::Values(
        BadStep{"MoveFarAway", R"({"do": "move", "object": "Box", "position": [1e39, 0, 0]})",
                "action 'move': \"position\" must hold numbers within 1e+06"},
        BadStep{"MoveText", R"({"do": "move", "object": "Box", "position": "up"})", "\"position\" must be a list"},
        BadStep{"TurnShort", R"({"do": "turn", "object": "Box", "rotation": [0, 90]})", "\"rotation\" must be a list"},
        BadStep{"CallMethodNumber", R"({"do": "call", "object": "Box", "method": 5})", "\"method\" must be a text"},
        BadStep{"CallComponentNumber", R"({"do": "call", "object": "Box", "method": "m", "component": 1})",
                "\"component\" must be a text"},
        BadStep{"HoldText", R"({"do": "hold", "button": "Jump", "held": "yes"})", "\"held\" must be true or false"},
        BadStep{"AxisHuge", R"({"do": "axis", "name": "Vertical", "value": 1e39})", "\"value\" must be from -1e+06"},
        BadStep{"TimeScaleHuge", R"({"do": "timeScale", "value": 1e39})", "\"value\" must be from 0 to 100"},
        BadStep{"TimeScaleNegative", R"({"do": "timeScale", "value": -1})", "\"value\" must be from 0 to 100"},
        BadStep{"StoreTextWithNumberDefault", R"({"expect": "store", "key": "name", "equals": "a", "default": 3})",
                "\"default\" must be a text, found an integer"},
        BadStep{"StoreIntWithTextDefault", R"({"expect": "store", "key": "name", "equals": 3, "default": "a"})",
                "\"default\" must be an integer, found a string"},
        BadStep{"StoreIntWithHugeDefault", R"({"expect": "store", "key": "name", "equals": 3, "default": 1e12})",
                "\"default\" must be an integer"},
        BadStep{"StoreBool", R"({"expect": "store", "key": "coins", "equals": true})", "compares with a text or a number"},
        BadStep{"ActiveFlagNumber", R"({"expect": "active", "object": "Box", "inHierarchy": 1, "equals": true})",
                "\"inHierarchy\" must be true or false"},
        BadStep{"ExistsObjectNumber", R"({"expect": "exists", "object": 5, "equals": true})", "\"object\" must be a text"},
        BadStep{"DistanceWithoutTo", R"({"expect": "distance", "object": "Box", "lessThan": 1})", "\"distance\" needs a \"to\" path"},
        BadStep{"DistanceToNumber", R"({"expect": "distance", "object": "Box", "to": ["Box", 3], "lessThan": 1})",
                "\"to\" must hold paths, found an integer"},
        BadStep{"DistanceToNothing", R"({"expect": "distance", "object": "Box", "to": "Nowhere", "lessThan": 1})",
                "no object 'Nowhere'"}),
    [](const auto& c) { return std::string(c.param.what); });

// Order matters: the box is moved before its position is checked. "absent" is read once as a
// number and once as a text, and each time the default stands in for the missing key.
TEST_F(Run, GoodStepsStillWork) {
    EXPECT_EQ(run(R"({"steps": [
        {"do": "move", "object": "Box", "position": [1, 2, 3]},
        {"expect": "position", "object": "Box", "near": [1, 2, 3], "tolerance": 0.01},
        {"expect": "store", "key": "coins", "equals": 5},
        {"expect": "store", "key": "absent", "equals": 7, "default": 7},
        {"expect": "store", "key": "absent", "equals": "x", "default": "x"},
        {"do": "timeScale", "value": 0.5},
        {"expect": "timeScale", "lessThan": 0.6, "greaterThan": 0.4}
    ]})"), 0) << printed;
}

TEST_F(Run, DistanceIsMeasuredOnTheGroundPlane) {
    // 3 along x and 4 along z give 5 on the ground; with the height of 50 counted the distance
    // would be about 50.2.
    world.createObject("Other").transform().setPosition({3, 50, 4});
    world.createObject("Far");
    // Once Box is at (3, 0, 1), it is 3 from Other along z. With a list in "to" the nearest object
    // counts: Far at z = 10 is 6 away, so Box gives 3; Far at z = 5 is 1 away and wins, though it
    // now comes second in the list.
    EXPECT_EQ(run(R"({"steps": [
        {"expect": "distance", "object": "Box", "to": "Other", "near": 5, "tolerance": 1e-4},
        {"do": "move", "object": "Box", "position": [3, 0, 1]},
        {"expect": "distance", "object": "Other", "to": "Box", "lessThan": 3.01, "greaterThan": 2.99},
        {"do": "move", "object": "Far", "position": [3, 0, 10]},
        {"expect": "distance", "object": "Other", "to": ["Far", "Box"], "near": 3, "tolerance": 1e-4},
        {"do": "move", "object": "Far", "position": [3, 0, 5]},
        {"expect": "distance", "object": "Other", "to": ["Box", "Far"], "near": 1, "tolerance": 1e-4}
    ]})"), 0) << printed;
    // Box is still at (3, 0, 1) from the run before, so the distance is 3 and "greater than 3.5"
    // fails.
    EXPECT_EQ(run(R"({"steps": [{"expect": "distance", "object": "Box", "to": "Other", "greaterThan": 3.5}]})"), 1);
    EXPECT_THAT(printed, HasSubstr("Box distance to Other"));
}

// An action for these tests: logs the step's "text" on the channel "test".
[[maybe_unused]] const bool kTestLog = [] {
    // Runs while the constant is initialised, before any test parses a script that names
    // "testLog". Returning no text reports success, and a step without "text" logs an empty line.
    ScenarioRunner::addAction("testLog", [](World&, const nlohmann::json& s) -> std::optional<std::string> {
        logInfo("test", "{}", s.value("text", ""));
        return std::nullopt;
    });
    return true;
}();

TEST_F(Run, LogExpectationsSeeEveryLineSinceTheRunBegan) {
    logInfo("test", "before the runner");  // not part of the run
    // Lines logged in earlier frames and in the same frame as the expectation count.
    EXPECT_EQ(run(R"({"steps": [
        {"do": "testLog", "text": "tick 1"}, {"after": 0.5, "do": "testLog", "text": "tick 0"},
        {"after": 0.5, "do": "testLog", "text": "tick 1"},
        {"expect": "log", "equals": "tick 1", "count": 2},
        {"expect": "log", "equals": "tick 0", "count": 1},
        {"expect": "log", "contains": "ick"},
        {"waitUntil": {"expect": "log", "contains": "tick 0"}, "timeout": 0.2}
    ]})"), 0) << printed;
    // A second runner starts its count afresh: the two "tick 1" lines of the first run are not
    // seen, so the message reports 0 appearances.
    EXPECT_EQ(run(R"({"steps": [
        {"expect": "log", "contains": "before the runner"},
        {"expect": "log", "equals": "tick 1", "count": 5}
    ]})"), 1);
    EXPECT_THAT(printed, HasSubstr("no log line contains \"before the runner\""));
    EXPECT_THAT(printed, HasSubstr("log line \"tick 1\" appears 0 time(s)"));
}

// The run goes on for many frames after the first line is logged, so a trace that wrote old lines
// again in later frames would count more than two.
TEST_F(Run, TraceHoldsEachLogLineOnce) {
    auto path = makeTempDir("trace") / "t.jsonl";
    ASSERT_EQ(run(R"({"steps": [{"do": "testLog", "text": "tick"}, {"after": 1, "do": "testLog", "text": "tick"}, {"wait": 1}]})", path.string()), 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    int logLines = 0, steps = 0;
    for (std::string line; std::getline(text, line);) {
        auto j = nlohmann::json::parse(line);
        // rfind from position 0 tests for a prefix, and the trace puts the channel before the
        // text. The && reads "text" only for entries of kind "log"; each match adds 1.
        logLines += j["kind"] == "log" && j["text"].get<std::string>().rfind("test: tick", 0) == 0;
        steps += j["kind"] == "step";
    }
    EXPECT_EQ(logLines, 2);
    EXPECT_EQ(steps, 3);
}

TEST_F(Run, UnwritableTraceIsRefusedBeforeTheRun) {
    // The "missing" directory is not created, so the file inside it cannot be opened.
    const std::string bad = (makeTempDir("trace") / "missing" / "t.jsonl").string();
    ScenarioRunner runner(world, 0.1f);
    std::string error;
    EXPECT_FALSE(runner.openTrace(bad, error));
    EXPECT_THAT(error, HasSubstr(bad + ": cannot write the trace"));
    ASSERT_TRUE(runner.parse(R"({"steps": [{"do": "testLog"}]})", "t.json", error));
    ::testing::internal::CaptureStderr();
    // Status 2 sets a trace that cannot be written apart from failed steps, which give 1. The path
    // is refused here again, without help from openTrace.
    EXPECT_EQ(runner.run(bad), 2);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(bad));
    // No frame has passed, so the refusal came before the world was stepped.
    EXPECT_EQ(world.time().frameCount(), 0);
}

}  // namespace
}  // namespace hh::test
