/*
 * Writes events and revenue reports through the JSON-lines services into temporary directories,
 * then reads the files back and compares them line by line. Each call is expected to add one JSON
 * object on its own line, with its parameters in the order given.
 */
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/Attribution.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace hh::test {
namespace {

using ojson = nlohmann::ordered_json;

// Parsing throws on a blank or incomplete line, so each line has to be a whole JSON value. A file
// that cannot be opened gives an empty list.
std::vector<ojson> readLines(const std::filesystem::path& p) {
    std::vector<ojson> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(ojson::parse(line));
    return out;
}

TEST(AnalyticsLines, KeepParametersInOrderWithTheirTypesAndAppendAcrossRuns) {
    // The inner scope destroys the first writer before the second opens the same file, as two runs
    // of the game would.
    auto dir = makeTempDir("analytics");
    {
        JsonLinesAnalytics a(dir / "analytics.jsonl");
        a.logEvent("ad_impression", {{"z_first", std::string("text")}, {"a_second", 0.25}});
    }
    JsonLinesAnalytics again(dir / "analytics.jsonl");
    again.logEvent("Hint", {});
    // The second writer is still alive here, so its line has to reach the file without waiting for
    // its destructor.
    auto lines = readLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "ad_impression");
    const auto& params = lines[0]["parameters"];
    ASSERT_EQ(params.size(), 2u);
    // The names are chosen against the alphabet: a container that sorts its keys would put
    // a_second first.
    EXPECT_EQ(params.begin().key(), "z_first");
    EXPECT_EQ(params["z_first"], "text");
    EXPECT_TRUE(params["a_second"].is_number_float());
    EXPECT_DOUBLE_EQ(params["a_second"].get<double>(), 0.25);
    EXPECT_EQ(lines[1]["event"], "Hint");
    EXPECT_TRUE(lines[1]["parameters"].empty());
}

TEST(AttributionLines, WriteTheReportWithItsExtraParametersInOrder) {
    auto dir = makeTempDir("attribution");
    JsonLinesAttribution a(dir / "attribution.jsonl");
    a.trackAdRevenue({"Net", MediationKind::Sandbox, 0.5, "USD", {{"ad_unit", "u"}, {"ad_type", "INTER"}}});
    auto lines = readLines(dir / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["network"], "Net");
    EXPECT_EQ(lines[0]["mediation"], "sandbox");
    EXPECT_DOUBLE_EQ(lines[0]["revenue"].get<double>(), 0.5);
    EXPECT_EQ(lines[0]["currency"], "USD");
    EXPECT_EQ(lines[0]["extra"].dump(), R"({"ad_unit":"u","ad_type":"INTER"})");
}

TEST(AnalyticsLines, UnwritableFileIsLoggedOnceAndNeverStopsTheGame) {
    auto dir = makeTempDir("analytics-bad");
    // A plain file takes the place of the parent directory, so analytics.jsonl can be neither
    // created nor opened beneath it.
    std::ofstream(dir / "blocker") << "a file where a directory should be";
    LogCapture log;
    JsonLinesAnalytics a(dir / "blocker" / "analytics.jsonl");
    a.logEvent("one", {});
    a.logEvent("two", {});
    int errors = 0;
    // The comparison adds 1 for each matching entry; two failed events must still give a total of
    // 1.
    for (auto& e : log.entries()) errors += e.level == LogLevel::Error && e.channel == "analytics";
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace hh::test
