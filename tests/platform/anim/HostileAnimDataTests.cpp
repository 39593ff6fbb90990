// Clips and controllers built to break their loaders: each must be refused with the
// file (when there is one), the place and the reason, never end the process or keep a
// value a float cannot hold.
#include "platform/anim/AnimatorController.h"
#include "platform/core/JsonText.h"

#include <gtest/gtest.h>

#include <variant>

namespace hh::test {
namespace {

// The expected text is looked for inside the first fault, so it may stop short of the full
// message.
struct Case {
    const char* doc;
    const char* expected;  // the first fault, "pointer: message"
};

// Parses the text and hands the result to a reader, collecting each fault as "pointer: message" in
// the order reported. The sink refers to a local list, so the reader must use it only during the
// call.
std::vector<std::string> readWith(const char* doc, const std::function<void(const nlohmann::json&, const DataErrorSink&)>& read) {
    nlohmann::json v;
    std::string why;
    // Bad syntax comes back as a fault of its own. A mistyped document therefore fails the test
    // that uses it, with the reason shown, instead of passing for one without faults.
    if (!parseJsonText(doc, v, why)) return {"unparsed: " + why};
    std::vector<std::string> faults;
    read(v, [&](const std::string& p, const std::string& m) { faults.push_back(p + ": " + m); });
    return faults;
}

TEST(HostileAnimData, FilesThatCannotBeParsedNameTheFileAndThePlace) {
    struct FileCase {
        const char* name;
        bool animator;
        const char* expected;
    };
    // One name can stand for two files: "hostile_overflow" is read once as a clip and once as an
    // animator, chosen by the flag. The last row is valid JSON with a wrong value, so it reports a
    // pointer into the document where the others report a line and column.
    const FileCase cases[] = {
        // A number beyond a double used to escape the loader as an exception.
        {"hostile_overflow", false, "anim/hostile_overflow.clip.json: /: syntax error at line 1, column 12: number overflow"},
        {"hostile_overflow", true,
         "anim/hostile_overflow.animator.json: /: syntax error at line 2, column 61: number overflow"},
        {"hostile_deep", false, "anim/hostile_deep.clip.json: /: syntax error at line 1, column 267: nested deeper than 256 levels"},
        {"broken_track", false, "anim/broken_track.clip.json: /tracks/0/keys/1/1: expected a list of 3 numbers"},
    };
    Assets assets(HH_TEST_DATA);
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The two loads return different reference types, so each is turned into a bool for the
        // conditional to have one type.
        bool loaded = c.animator ? static_cast<bool>(assets.load<AnimatorController>(c.name, error))
                                 : static_cast<bool>(assets.load<AnimationClip>(c.name, error));
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(HostileAnimData, ClipNumbersBeyondAFloatOrAnIntAreRefusedAtTheirPlace) {
    // 1e39 fits a double and so passes the parser, but exceeds the largest float, about 3.4e38;
    // the reader has to catch it. An event's arg can be an int or a float, and each kind has its
    // own range. The integers include 2^64 - 1, which would become -1 if forced into a signed
    // 64-bit value, and -2147483649, just one below the smallest int.
    const Case cases[] = {
        {R"({"length": 1e39})", "/length: expected a finite number within ±3.40282e+38, found 1e+39"},
        {R"({"length": -1e39})", "/length: expected a finite number within ±3.40282e+38, found -1e+39"},
        {R"({"tracks": [{"property": "position", "keys": [[1e39, [0, 0, 0]]]}]})",
         "/tracks/0/keys/0/0: expected a finite number within ±3.40282e+38"},
        {R"({"tracks": [{"property": "scale", "keys": [[0, [1, -5e38, 1]]]}]})",
         "/tracks/0/keys/0/1/1: expected a finite number within ±3.40282e+38"},
        {R"({"events": [{"time": 1e300, "method": "SetActive"}]})", "/events/0/time: expected a finite number"},
        {R"({"events": [{"time": 0, "method": "SetActive", "arg": 1e90}]})", "/events/0/arg: expected a finite number"},
        {R"({"events": [{"time": 0, "method": "SetActive", "arg": 10000000000}]})",
         "/events/0/arg: expected an integer from -2147483648 to 2147483647, found 10000000000"},
        {R"({"events": [{"time": 0, "method": "SetActive", "arg": 18446744073709551615}]})",
         "/events/0/arg: expected an integer from -2147483648 to 2147483647, found 18446744073709551615"},
        {R"({"events": [{"time": 0, "method": "SetActive", "arg": -2147483649}]})",
         "/events/0/arg: expected an integer from -2147483648 to 2147483647, found -2147483649"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        // New for each case, so nothing read from one document carries over to the next.
        AnimationClip clip;
        auto faults = readWith(c.doc, [&](const nlohmann::json& v, const DataErrorSink& sink) { readClip(v, "", clip, sink); });
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find(c.expected), std::string::npos) << faults.front();
    }
}

TEST(HostileAnimData, ClipNumbersAtTheLimitsAreKept) {
    AnimationClip clip;
    // The counterpart of the refusals: values just inside the limits. 3.4e38 is slightly below the
    // largest float, and the two integers are the exact ends of the int range.
    auto faults = readWith(R"({"length": 3.4e38, "events": [
            {"time": 0, "method": "SetActive", "arg": 2147483647},
            {"time": 1, "method": "SetActive", "arg": -2147483648},
            {"time": 2, "method": "SetActive", "arg": 3e38}],
        "tracks": [{"property": "position", "keys": [[0, [-3.4e38, 0, 3.4e38]]]}]})",
                           [&](const nlohmann::json& v, const DataErrorSink& sink) { readClip(v, "", clip, sink); });
    ASSERT_TRUE(faults.empty()) << faults.front();
    EXPECT_FLOAT_EQ(clip.length, 3.4e38f);
    ASSERT_EQ(clip.events.size(), 3u);
    // std::get throws if the variant holds the other type, so these lines check the kind as well
    // as the value: a whole number is kept as an int, while 3e38, written with an exponent, is
    // kept as a float.
    EXPECT_EQ(std::get<int>(clip.events[0].arg), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type.
    EXPECT_EQ(std::get<int>(clip.events[1].arg), -2147483647 - 1);
    EXPECT_FLOAT_EQ(std::get<float>(clip.events[2].arg), 3e38f);
    ASSERT_EQ(clip.tracks.size(), 1u);
    EXPECT_FLOAT_EQ(clip.tracks[0].keys[0].value.z, 3.4e38f);
}

TEST(HostileAnimData, ControllerNumbersBeyondTheirRangeAreRefusedAtTheirPlace) {
    // Integer conditions are compared through a float threshold, which holds each whole number
    // only up to 2^24 = 16777216; 16777217 would already round to its neighbour. That is why an
    // equality has this narrower range, while the default of an int parameter may use the full int
    // range. A state's speed may be 0 but not negative.
    const Case cases[] = {
        {R"({"parameters": [{"name": "S", "type": "float", "default": 1e39}], "states": [{"name": "Idle"}]})",
         "/parameters/0/default: expected a finite number within ±3.40282e+38"},
        {R"({"parameters": [{"name": "N", "type": "int", "default": 9999999999}], "states": [{"name": "Idle"}]})",
         "/parameters/0/default: expected an integer from -2147483648 to 2147483647, found 9999999999"},
        {R"({"states": [{"name": "Idle", "speed": 1e39}]})", "/states/0/speed: expected a finite number within ±3.40282e+38"},
        {R"({"states": [{"name": "Idle", "speed": -0.5}]})", "/states/0/speed: expected a number ≥ 0"},
        {R"({"states": [{"name": "Idle", "length": 1e39}]})", "/states/0/length: expected a finite number"},
        {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Idle", "exitTime": 1e39}]})",
         "/transitions/0/exitTime: expected a finite number within ±3.40282e+38"},
        {R"({"parameters": [{"name": "S", "type": "float"}], "states": [{"name": "Idle"}],
             "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"parameter": "S", "mode": "less", "value": -1e39}]}]})",
         "/transitions/0/conditions/0/value: expected a finite number within ±3.40282e+38"},
        // An equality against a value the float threshold cannot hold exactly (or a
        // fraction) once matched the wrong ints.
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "Idle"}],
             "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"parameter": "N", "mode": "equals", "value": 4294967297}]}]})",
         "/transitions/0/conditions/0/value: expected an integer from -16777216 to 16777216, found 4294967297"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "Idle"}],
             "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"parameter": "N", "mode": "notEquals", "value": 1.5}]}]})",
         "/transitions/0/conditions/0/value: expected an integer, found 1.5"},
    };
    // Shared by all cases, since it only serves to look up clips; the controller being filled is
    // new for each.
    Assets assets(HH_TEST_DATA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        AnimatorController ctrl;
        auto faults = readWith(
            c.doc, [&](const nlohmann::json& v, const DataErrorSink& sink) { readAnimatorController(v, ctrl, assets, sink); });
        // As with the clips, only the first fault is compared, and there has to be one before
        // front() may be called.
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find(c.expected), std::string::npos) << faults.front();
    }
}

}  // namespace
}  // namespace hh::test
