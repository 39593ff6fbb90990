// Scenario scripts come from outside: every bad one is refused when it is read, with
// the file and the place of the fault.

#include "app/ScenarioRunner.h"
#include "app/ScriptInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace hh::test {
namespace {

using app::ScenarioRunner;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds lists inside lists by count alone: nested(3) gives "[[[]]]", three levels with the
// innermost list empty. The depth must be at least 1 where a value is needed, since nested(0) is
// an empty text and would leave the JSON around it broken.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One row of the table below. "what" becomes the end of the test's name, so it must be unique in
// the suite and made of letters and digits. "text" is a std::string because the DeepStep row joins
// its script at run time, and a plain pointer would dangle once that temporary is gone.
struct BadScript {
    const char* what;
    std::string text;
    const char* message;  // the error after "bad.json: "
};

class RefusedScript : public ::testing::TestWithParam<BadScript> {};

// Calls parse without run, so every refusal in the table comes from reading the script. The
// expected message is matched as a prefix: the file name and the path must be exact from the first
// character, while a row may leave out the tail of the wording.
TEST_P(RefusedScript, NamesTheFileAndThePlace) {
    World world{WorldConfig{HH_TEST_DATA}};
    ScenarioRunner runner(world, 1.0f / 60);
    std::string error;
    EXPECT_FALSE(runner.parse(GetParam().text, "bad.json", error));
    EXPECT_THAT(error, StartsWith(std::string("bad.json: ") + GetParam().message));
}

// Paths count steps from 0. In NotJson the text has 11 characters, so its end is met at column 12.
// 1e400 overflows because a double ends near 1.8e308. Times add up over the steps: 3000 + 3000 =
// 6000 s passes the limit of 3600 s at the second step, so the error names /steps/1, although
// either step alone would fit. Timeouts count in full, as if each wait ran out: 2000 + 2000 = 4000
// s. A new row needs the path its fault is reported at, which may be the step or a field inside
// it.
INSTANTIATE_TEST_SUITE_P(
    Scripts, RefusedScript,
    ::testing::Values(
        BadScript{"NotJson", "{\"steps\": [", "/steps/0: parse error at line 1, column 12: syntax error"},
        BadScript{"NotAnObject", "[]", "/: a script is an object"},
        BadScript{"SceneNumber", R"({"scene": 5, "steps": []})", "/scene: \"scene\" must be a text, found an integer"},
        BadScript{"DurationText", R"({"duration": "long"})", "/duration: \"duration\" must be a number"},
        BadScript{"StepsObject", R"({"steps": {}})", "/steps: expected a list of steps, found an object"},
        BadScript{"StepNumber", R"({"steps": [3]})", "/steps/0: a step is an object"},
        BadScript{"DoNumber", R"({"steps": [{"do": 5}]})", "/steps/0/do: expected the name of an action, found an integer"},
        BadScript{"DoUnknown", R"({"steps": [{"do": "fly"}]})", "/steps/0/do: unknown action 'fly'"},
        BadScript{"ExpectNumber", R"({"steps": [{"note": "n"}, {"expect": 1}]})", "/steps/1/expect: expected the name"},
        BadScript{"WaitUntilExpectNumber", R"({"steps": [{"waitUntil": {"expect": []}}]})",
                  "/steps/0/waitUntil/expect: expected the name"},
        BadScript{"WaitUntilText", R"({"steps": [{"waitUntil": "soon"}]})", "/steps/0/waitUntil: expected an expectation"},
        BadScript{"ToleranceText", R"({"steps": [{"expect": "timeScale", "equals": 1, "tolerance": "x"}]})",
                  "/steps/0: \"tolerance\" must be a number, found a string"},
        BadScript{"GreaterThanText", R"({"steps": [{"expect": "timeScale", "greaterThan": "0"}]})",
                  "/steps/0: \"greaterThan\" must be a number"},
        BadScript{"NearText", R"({"steps": [{"expect": "position", "object": "A", "near": "here"}]})",
                  "/steps/0/near: expected a number or a list of numbers"},
        BadScript{"WaitText", R"({"steps": [{"wait": "1"}]})", "/steps/0: \"wait\" must be a number"},
        BadScript{"TimeoutText", R"({"steps": [{"waitUntil": {"expect": "timeScale", "equals": 1}, "timeout": "5"}]})",
                  "/steps/0: \"timeout\" must be a number"},
        BadScript{"NoteNumber", R"({"steps": [{"note": 1}]})", "/steps/0: \"note\" must be a text"},
        BadScript{"LogCountText", R"({"steps": [{"expect": "log", "equals": "a", "count": "2"}]})",
                  "/steps/0: \"count\" must be an integer"},
        BadScript{"LogWithoutText", R"({"steps": [{"expect": "log", "count": 2}]})", "/steps/0: \"log\" needs"},
        BadScript{"NumberOverflow", R"({"steps": [{"at": 1e400, "do": "release"}]})",
                  "/steps/0/at: number overflow parsing '1e400'"},
        BadScript{"OverflowInList", R"({"steps": [{"do": "move", "object": "A", "position": [0, 1e400, 0]}]})",
                  "/steps/0/position/1: number overflow"},
        BadScript{"DeepStep", "{\"steps\": [{\"do\": \"set\", \"value\": " + nested(100000) + "}]}",
                  "/steps/0/value/0/0/0"},
        BadScript{"AtTooLate", R"({"steps": [{"at": 1e9, "do": "release"}]})", "/steps/0: \"at\" must be from 0 to 3600"},
        BadScript{"AtNegative", R"({"steps": [{"at": -1, "do": "release"}]})", "/steps/0: \"at\" must be from 0"},
        BadScript{"AftersAddUp", R"({"steps": [{"after": 3000, "do": "release"}, {"after": 3000, "do": "release"}]})",
                  "/steps/1: the run would last 6000 s, more than 3600 s"},
        BadScript{"TimeoutsAddUp", R"({"steps": [{"waitUntil": {"expect": "timeScale", "equals": 0}, "timeout": 2000},
                                                  {"waitUntil": {"expect": "timeScale", "equals": 0}, "timeout": 2000}]})",
                  "/steps/1: the run would last 4000 s"},
        BadScript{"DurationTooLong", R"({"duration": 1e9})", "/duration: \"duration\" must be from 0 to 3600"},
        BadScript{"WalkToWithoutObject", R"({"steps": [{"do": "walkTo", "within": 1}]})",
                  "/steps/0: the step needs an \"object\" path"},
        BadScript{"WalkToWithinText", R"({"steps": [{"do": "walkTo", "object": "Goal", "within": "close"}]})",
                  "/steps/0: \"within\" must be a number"},
        BadScript{"WalkToWithinNegative", R"({"steps": [{"do": "walkTo", "object": "Goal", "within": -1}]})",
                  "/steps/0: \"within\" must be from 0 to"},
        BadScript{"WalkToPlayerNumber", R"({"steps": [{"do": "walkTo", "object": "Goal", "player": 3}]})",
                  "/steps/0: \"player\" must be a text"},
        BadScript{"LookAtObjectEmpty", R"({"steps": [{"do": "lookAt", "object": ""}]})",
                  "/steps/0: \"object\" must name an object"},
        BadScript{"WalkTimeoutsAddUp", R"({"steps": [{"do": "walkTo", "object": "A", "timeout": 2000},
                                                      {"do": "lookAt", "object": "A", "timeout": 2000}]})",
                  "/steps/1: the run would last 4000 s, more than 3600 s"}),
    [](const auto& c) { return std::string(c.param.what); });

// Tries both sides of the limit, so a limit that is off by one level in either direction fails
// here. The message spells out 64, so changing kMaxScriptDepth means changing that text too.
TEST(ScriptLoad, NestingIsRefusedPastTheLimitOnly) {
    World world{WorldConfig{HH_TEST_DATA}};
    std::string error;
    // The script object and the steps list are two levels, the step a third.
    auto script = [](int depth) { return "{\"steps\": [{\"do\": \"set\", \"value\": " + nested(depth) + "}]}"; };
    // With the limit at 64 this is 61 lists inside the 3 outer levels, 64 in all, which is still
    // accepted.
    EXPECT_TRUE(ScenarioRunner(world, 0.02f).parse(script(app::kMaxScriptDepth - 3), "s.json", error)) << error;
    // One more list makes 62 + 3 = 65 levels, the smallest depth that is refused.
    EXPECT_FALSE(ScenarioRunner(world, 0.02f).parse(script(app::kMaxScriptDepth - 2), "s.json", error));
    EXPECT_THAT(error, HasSubstr("nested deeper than 64 levels"));
}

// The same script passes or fails by the runner's step alone, because the limit on frames depends
// on both the planned time and the step.
TEST(ScriptLoad, FramesAreBoundedAtTheRunsStep) {
    World world{WorldConfig{HH_TEST_DATA}};
    std::string error;
    const std::string script = R"({"steps": [{"at": 200, "do": "release"}]})";
    // 200 s at 60 frames a second is 12000 frames, well inside the bound.
    EXPECT_TRUE(ScenarioRunner(world, 1.0f / 60).parse(script, "s.json", error)) << error;
    // 200 s / 0.0001 s is 2000000 frames, which the message prints as 2e+06. The 200 s themselves
    // are below the limit of 3600 s, so the frame count is what refuses the script.
    EXPECT_FALSE(ScenarioRunner(world, 1e-4f).parse(script, "s.json", error));
    EXPECT_THAT(error, HasSubstr("s.json: /steps/0: the run would take 2e+06 frames"));
    // A step of zero gives no finite frame count, and 1e-30 gives an absurd one; 2 s is too long.
    // NaN compares false with every bound, so a check that asks "too small or too large?" would
    // let it through.
    for (float dt : {0.0f, 1e-30f, 2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // The list of steps is empty, so nothing in the script can be at fault and the error has
        // to be about the step, reported at the root path "/".
        EXPECT_FALSE(ScenarioRunner(world, dt).parse(R"({"steps": []})", "s.json", error)) << dt;
        EXPECT_THAT(error, HasSubstr("s.json: /: the run's step of"));
    }
}

TEST(ScriptLoad, OversizedTextIsRefusedUnparsed) {
    World world{WorldConfig{HH_TEST_DATA}};
    std::string error;
    // A valid script of 13 characters padded with spaces, which JSON allows after the value. The
    // text is therefore 13 bytes over the limit and its size is the one reason to refuse it.
    std::string text = "{\"steps\": []}" + std::string(app::kMaxScriptBytes, ' ');
    EXPECT_FALSE(ScenarioRunner(world, 0.02f).parse(text, "big.json", error));
    EXPECT_THAT(error, HasSubstr("big.json: /: larger than"));
}

TEST(ScriptLoad, DurationAloneIsAScriptWithoutSteps) {
    World world{WorldConfig{HH_TEST_DATA}};
    ScenarioRunner runner(world, 0.1f);
    std::string error;
    ASSERT_TRUE(runner.parse(R"({"scene": "Sandbox", "duration": 2})", "d.json", error)) << error;
    EXPECT_EQ(runner.scene(), "Sandbox");
    // The length is known after parse, before a single frame has run.
    EXPECT_DOUBLE_EQ(runner.plannedSeconds(), 2);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(runner.run(), 0);
    ::testing::internal::GetCapturedStdout();
    // 2 s at 0.1 s a frame is 20 frames. The tolerance is half a frame, so a run of 19 or 21
    // frames fails.
    EXPECT_NEAR(world.time().unscaledTime(), 2, 0.05);
}

}  // namespace
}  // namespace hh::test
