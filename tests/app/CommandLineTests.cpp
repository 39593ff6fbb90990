// Every option value is checked before a world is made: a bad one ends the program
// with a message naming the option and a non-zero status.

#include "app/CommandLine.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace hh::test {
namespace {

using app::CommandLine;
using ::testing::HasSubstr;

// Calls the parser with a made-up program name in front, since argument 0 is not an option. The
// error text comes back through err, and what the parser prints to its normal output is dropped.
std::optional<CommandLine> parse(std::vector<std::string> args, int& status, std::string& err) {
    args.insert(args.begin(), "hushhouse");
    std::vector<const char*> argv;
    // These pointers lead into the strings of args, so args must not change between this loop and
    // the call.
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, errors;
    auto c = app::parseCommandLine(static_cast<int>(argv.size()), argv.data(), status, out, errors);
    err = errors.str();
    return c;
}

// One refused command line. The what field becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores; message need only be a part of the error text.
struct BadOption {
    const char* what;
    std::vector<std::string> args;
    const char* message;
};

class RefusedOption : public ::testing::TestWithParam<BadOption> {};

// The status starts at 0, so a parser that refuses without setting it fails the test.
TEST_P(RefusedOption, EndsWithAMessageNamingIt) {
    int status = 0;
    std::string err;
    EXPECT_FALSE(parse(GetParam().args, status, err));
    EXPECT_NE(status, 0);
    EXPECT_THAT(err, HasSubstr(GetParam().message));
}

// Each row should break one rule, so that its message can come from that rule alone.
// 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold, and 1..20000 asks
// for twice the 10000 seeds allowed. The window row asks for frame 11 of a run that ends at frame
// 10. Negative values are joined to their option with an equals sign, which keeps the minus from
// looking like the start of another option. The rows with /nonexistent-dir rely on that folder
// being absent.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOption,
    ::testing::Values(BadOption{"DtNan", {"--dt", "nan", "check"}, "--dt: expected seconds from 0.0001 to 1, found 'nan'"},
                      BadOption{"DtTiny", {"demo", "--dt", "1e-30"}, "--dt: expected seconds"},
                      BadOption{"DtLarge", {"--dt", "5", "demo"}, "--dt: expected seconds"},
                      BadOption{"DtNegative", {"--dt=-0.01", "demo"}, "--dt: expected seconds"},
                      BadOption{"DtInfinite", {"--dt", "inf", "demo"}, "--dt: expected seconds"},
                      BadOption{"DtText", {"--dt", "0.02s", "demo"}, "--dt: expected seconds"},
                      BadOption{"SeedNegative", {"--seed=-1", "check"}, "--seed: expected a whole number"},
                      BadOption{"SeedPast64Bits", {"--seed", "18446744073709551616", "check"}, "--seed: expected"},
                      BadOption{"SeedFraction", {"--seed", "1.5", "check"}, "--seed: expected"},
                      BadOption{"FramesZero", {"--frames", "0"}, "--frames"},
                      BadOption{"FramesHuge", {"--frames", "2000000000"}, "--frames"},
                      BadOption{"DemoRoadUnknown", {"demo", "../../etc/passwd"}, "road"},
                      BadOption{"SoundsWithoutAFolder", {"sounds"}, "dir is required"},
                      BadOption{"TraceUnwritable", {"--trace", "/nonexistent-dir/t.jsonl", "demo"},
                                "--trace: /nonexistent-dir/t.jsonl: cannot write the trace"},
                      BadOption{"SeedsBackwards", {"bot", "--seeds", "5..1"}, "--seeds: expected A..B"},
                      BadOption{"SeedsTooMany", {"bot", "--seeds", "1..20000"}, "at most 10000 seeds"},
                      BadOption{"SeedsHalfRange", {"bot", "--seeds", "3.."}, "--seeds: expected A..B"},
                      BadOption{"RecordTheDemo", {"--record", "/tmp/r.jsonl", "demo"}, "--record: records the game, a sim run or the bot on one seed only"},
                      BadOption{"RecordManyBotSeeds", {"--record", "/tmp/r.jsonl", "bot", "--seeds", "1..2"}, "--record: records the game"},
                      BadOption{"RecordUnwritable", {"--record", "/nonexistent-dir/r.jsonl"}, "cannot write"},
                      BadOption{"WindowFromWithoutWindow", {"replay", "/dev/null", "--window-from", "5"}, "--window-from: needs --window"},
                      BadOption{"WindowFromAfterTheShot", {"replay", "/dev/null", "--window", "--screenshot", "s.png", "--frames", "10", "--window-from", "11"},
                                "a frame no later than --frames"},
                      BadOption{"ReplayMissing", {"replay", "/nonexistent-dir/r.jsonl"}, "File does not exist: /nonexistent-dir/r.jsonl"}),
    [](const auto& c) { return std::string(c.param.what); });

// The writability probe of --record and --trace leaves nothing behind, whether the
// command line is refused or taken (the run writes the file, not the parse).
TEST(CommandLine, OutputFilesAreNotMadeByTheParse) {
    // The cases share one path in this folder, and it has to be absent at the start for the checks
    // below to mean anything.
    const auto dir = makeTempDir("cli-output");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool taken;
    };
    const std::string file = (dir / "out.jsonl").string();
    // The refusals come from different rules, so a probe that cleans up on one way out but not on
    // another is found. The plain bot run is taken because without --seeds it plays one seed,
    // which can be recorded.
    const std::vector<Case> cases{
        {"recording the demo", {"--record", file, "demo"}, false},
        {"recording many bot seeds", {"--record", file, "bot", "--seeds", "1..3"}, false},
        {"recording a bad seed", {"--record", file, "--seed", "x", "sim", "--script", file}, false},
        {"recording one bot seed", {"--record", file, "bot"}, true},
        {"a trace of the demo", {"--trace", file, "demo"}, true},
    };
    for (const Case& c : cases) {
        int status = 0;
        std::string err;
        EXPECT_EQ(static_cast<bool>(parse(c.args, status, err)), c.taken) << c.what << ": " << err;
        // Checked after each case, so a file left behind is reported under the case that made it.
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    }
    // A file that is there already stays as it is.
    { std::ofstream(file) << "kept\n"; }
    // The stream above is closed by now, so its line is in the file before the parser looks at it.
    int status = 0;
    std::string err;
    EXPECT_FALSE(parse({"--record", file, "demo"}, status, err));
    std::ifstream in(file);
    std::string line;
    // A probe that emptied the file would leave getline nothing to read.
    EXPECT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "kept");
}

// Both ends of a range belong to it: 100..10099 is 10099 - 100 + 1 = 10000 seeds, exactly the most
// allowed. A single number gives a range whose ends are equal, and 0 is a valid seed.
TEST(CommandLine, BotSeedsAreARangeOrOneNumber) {
    struct Case {
        const char* text;
        std::uint64_t first, last;
    };
    for (const Case& c : {Case{"1..50", 1, 50}, Case{"7", 7, 7}, Case{"0..0", 0, 0}, Case{"100..10099", 100, 10099}}) {
        int status = 0;
        std::string err;
        auto parsed = parse({"bot", "--seeds", c.text}, status, err);
        // Stops the test here on a refusal, because the lines below dereference the result.
        ASSERT_TRUE(parsed) << c.text << ": " << err;
        EXPECT_EQ(parsed->command, CommandLine::Command::Bot);
        EXPECT_EQ(parsed->botFirst, c.first) << c.text;
        EXPECT_EQ(parsed->botLast, c.last) << c.text;
    }
}

TEST(CommandLine, GoodValuesAreTaken) {
    // Starts at 1, so the check for 0 below shows that success sets it.
    int status = 1;
    std::string err;
    // The trace goes into a folder that exists, since the parser refuses a path it cannot write.
    auto trace = (makeTempDir("cli") / "t.jsonl").string();
    // The seed is 2^64 - 1, the largest that fits, and the neighbour of the value refused in the
    // table above.
    auto c = parse({"--seed", "18446744073709551615", "--dt", "0.02", "--trace", trace, "demo"}, status, err);
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(c->command, CommandLine::Command::Demo);
    EXPECT_EQ(c->options.seed, 18446744073709551615ull);
    EXPECT_FLOAT_EQ(c->options.dt, 0.02f);
    EXPECT_EQ(c->options.trace, trace);
    // No road was given, so this is the default.
    EXPECT_EQ(c->road, "catch");
    c = parse({"demo", "quest", "--verbose"}, status, err);
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->road, "quest");
    EXPECT_TRUE(c->verbose);
    // No options are given here, so the seed of 1 and the step of 1/60 s are defaults; nothing
    // carries over from the first parse.
    c = parse({"check", "A", "B"}, status, err);
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->options.seed, 1u);
    EXPECT_FLOAT_EQ(c->options.dt, 1.0f / 60);
    EXPECT_EQ(c->checkScenes, (std::vector<std::string>{"A", "B"}));
    c = parse({"sounds", "out/wav"}, status, err);
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->command, CommandLine::Command::Sounds);
    EXPECT_EQ(c->soundsDir, "out/wav");
}

}  // namespace
}  // namespace hh::test
