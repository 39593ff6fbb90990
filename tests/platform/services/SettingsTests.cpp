/*
 * Checks how a settings file is parsed and how start-up turns it into services. Most parser tests
 * load a good fixture as JSON, change it, dump it back to text and look at the result or the error
 * string. Errors are matched by file name, JSON pointer and reason, so the parser's wording is
 * part of what is fixed here. Several tests also search the error and the captured log for pieces
 * of the SDK key. The last group calls provideServices and then asks the World what it holds.
 */
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AdSdk.h"
#include "platform/services/Reachability.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace hh::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::json;

const std::filesystem::path kShipped = std::filesystem::path(HH_SOURCE_DIR) / "assets" / "settings.json";
const std::filesystem::path kFixture = std::filesystem::path(HH_TEST_DATA) / "services" / "settings.json";

// A file that cannot be opened leaves the text empty, and json::parse throws on empty text, so a
// missing fixture fails the test.
json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

TEST(Settings, ShippedFileIsValidAndHoldsTheSandboxFormats) {
    std::string error;
    auto s = loadServiceSettings(kShipped, error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(isValidSdkKey(s->sdkKey));
    for (const auto* id : {&s->adUnits.banner, &s->adUnits.banner2, &s->adUnits.mrec, &s->adUnits.interstitial,
                           &s->adUnits.rewarded, &s->adUnits.appOpen})
        EXPECT_TRUE(isValidAdUnitId(*id)) << *id;
    EXPECT_EQ(s->addresses.promotedGames.size(), 5u);
    for (auto& a : s->allowedAddresses()) EXPECT_TRUE(isAllowedAddressForm(a)) << a;
}

TEST(Settings, SecondBannerDefaultsToTheFirstBannersUnit) {
    json doc = readJson(kFixture);
    doc["ads"].erase("banner2UnitId");
    std::string error;
    auto s = parseServiceSettings(doc.dump(), "settings.json", {}, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->adUnits.banner2, s->adUnits.banner);
}

TEST(Settings, SandboxBlocksApplyDefaultThenFormat) {
    json doc = readJson(kFixture);
    // The default block is applied first and a format's own block on top. Fields the block gives
    // replace the default's, fields it leaves out stay, and loadFailures are joined. So rewarded
    // gets its own fill and user, keeps loadDelay 3 and ends with 2 + 1 = 3 failures.
    doc["sandbox"]["ads"] = {{"default", {{"fill", false}, {"loadDelay", 3}, {"loadFailures", 2}}},
                             {"rewarded", {{"fill", true}, {"user", "closeEarly"},
                                           {"loadFailures", json::array({{{"code", 7}, {"message", "m"}}})}}}};
    doc["sandbox"]["reachability"] = "carrier";
    std::string error;
    auto s = parseServiceSettings(doc.dump(), "settings.json", "/base", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->sandbox.reachability, NetworkReachability::ReachableViaCarrierDataNetwork);
    const auto& inter = s->sandbox.placement(AdFormat::Interstitial);
    EXPECT_FALSE(inter.fill);
    EXPECT_FLOAT_EQ(inter.loadDelay, 3);
    EXPECT_EQ(inter.loadFailures.size(), 2u);
    const auto& rewarded = s->sandbox.placement(AdFormat::Rewarded);
    EXPECT_TRUE(rewarded.fill);
    EXPECT_FLOAT_EQ(rewarded.loadDelay, 3);
    EXPECT_EQ(rewarded.user, SandboxUser::CloseEarly);
    ASSERT_EQ(rewarded.loadFailures.size(), 3u);  // the default's two, then its own
    EXPECT_EQ(rewarded.loadFailures.back().code, 7);
    EXPECT_EQ(s->sandbox.remoteConfig.file, std::filesystem::path("/base/remote_values.json"));
}

// Each bad settings file is refused with the setting's pointer and what is wrong.
struct BadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* pointer;  // the JSON pointer to change ("" to remove the setting)
    json value;
    // True erases the setting and leaves value unused, which is why those rows carry nullptr.
    bool remove;
    const char* expected;
};

class BadSettings : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSettings, StopWithAMessageNamingTheSetting) {
    const BadCase& c = GetParam();
    json doc = readJson(kFixture);
    const std::string key = doc["ads"]["sdkKey"].get<std::string>();
    json::json_pointer p(c.pointer);
    // Erasing goes through the parent: /ads/sdkKey is member sdkKey of /ads. Assigning through a
    // pointer creates a member that is not there yet, which is how the misspelt name gets into the
    // document.
    if (c.remove) doc[p.parent_pointer()].erase(p.back());
    else doc[p] = c.value;
    std::string error;
    LogCapture log;
    EXPECT_FALSE(parseServiceSettings(doc.dump(), "settings.json", {}, error));
    EXPECT_THAT(error, HasSubstr(std::string("settings.json: ") + c.pointer + ": "));
    EXPECT_THAT(error, HasSubstr(c.expected));
    // The first 40 characters are searched for instead of the whole key, so a shortened quote is
    // caught too.
    EXPECT_THAT(error, Not(HasSubstr(key.substr(0, 40))));
    for (auto& line : log.lines()) EXPECT_THAT(line, Not(HasSubstr(key.substr(0, 40))));
}

// Many rows sit right beside a limit. The dashed key has 40 + 1 + 45 = 86 characters, so its
// length passes and the dash is reported at position 41, counted from 1. 4294967296 is 2^32, which
// would become 0 if cut to a 32-bit int, and 1e39 fits a double but not a float, whose maximum is
// about 3.4e38. 2000000000 fits an int, so there the bound of 1000 does the refusing.
INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettings,
    ::testing::Values(
        BadCase{"UnitIdOf15", "/ads/interstitialUnitId", "0123456789abcde", false, "(15 characters)"},
        BadCase{"UnitIdUppercase", "/ads/mrecUnitId", "0123456789ABCDEF", false, "16 lowercase hexadecimal"},
        BadCase{"UnitIdMissing", "/ads/rewardedUnitId", nullptr, true, "missing"},
        BadCase{"KeyMissing", "/ads/sdkKey", nullptr, true, "missing"},
        BadCase{"KeyOf85", "/ads/sdkKey", std::string(85, 'a'), false, "found 85 characters"},
        BadCase{"KeyWithDash", "/ads/sdkKey", std::string(40, 'a') + "-" + std::string(45, 'b'), false,
                "another character at position 41"},
        BadCase{"KeyNotText", "/ads/sdkKey", 12, false, "expected a string"},
        BadCase{"AddressNotHttps", "/addresses/privacyPolicy", "http://hushhouse.example/privacy", false,
                "https://"},
        BadCase{"AddressWithSpace", "/addresses/promotedGames/2", "https://a.example/x y", false, "without spaces"},
        BadCase{"StorePageMissing", "/addresses/storePage", nullptr, true, "missing"},
        BadCase{"MisspeltSandboxField", "/sandbox/ads/default/fil", true, false, "unknown setting 'fil'"},
        BadCase{"NegativeDelay", "/sandbox/ads/rewarded/loadDelay", -1, false, "0 or more"},
        BadCase{"UnknownUser", "/sandbox/ads/appOpen/user", "sleeps", false, "\"watch\""},
        BadCase{"UnknownReachability", "/sandbox/reachability", "wifi", false, "localNetwork"},
        BadCase{"LoadFailuresWithoutBound", "/sandbox/ads/default/loadFailures", 2000000000, false,
                "expected a count from 0 to 1000, found 2000000000"},
        BadCase{"LoadFailuresListTooLong", "/sandbox/ads/rewarded/loadFailures", json(std::vector<json>(1001, json::object())),
                false, "expected at most 1000 failures, found 1001"},
        BadCase{"LoadFailuresNotWhole", "/sandbox/ads/default/loadFailures", 1e90, false, "expected a count or a list"},
        BadCase{"FailureCodePastInt", "/sandbox/ads/banner/loadFailures/0/code", 4294967296LL, false,
                "expected an integer within an int's range"},
        BadCase{"DelayPastFloat", "/sandbox/ads/rewarded/loadDelay", 1e39, false, "expected a finite number of 0 or more"},
        BadCase{"RemoteConfigFileOutside", "/sandbox/remoteConfig/file", "../../outside.json", false,
                "path leaves assets/: '../../outside.json'"},
        BadCase{"RemoteConfigFileAbsolute", "/sandbox/remoteConfig/file", "/etc/hostname", false, "path leaves assets/"}),
    [](const auto& p) { return std::string(p.param.name); });

// The parser may not stop at the first mistake. The newline in the second match shows that the ad
// unit's message begins a line after an earlier one.
TEST(Settings, EveryErrorIsReportedOnItsOwnLine) {
    json doc = readJson(kFixture);
    doc["ads"]["bannerUnitId"] = "abc";
    doc["ads"].erase("sdkKey");
    std::string error;
    EXPECT_FALSE(parseServiceSettings(doc.dump(), "settings.json", {}, error));
    EXPECT_THAT(error, HasSubstr("settings.json: /ads/sdkKey: missing"));
    EXPECT_THAT(error, HasSubstr("\nsettings.json: /ads/bannerUnitId: "));
}

TEST(Settings, BrokenJsonNamesTheFile) {
    std::string error;
    EXPECT_FALSE(parseServiceSettings("{\"ads\": ", "settings.json", {}, error));
    EXPECT_THAT(error, HasSubstr("settings.json: "));
}

TEST(Settings, TextBeyondTheParserIsRefusedWithThePlace) {
    // dump(2) writes a space after each colon, and the search strings below depend on that
    // spacing.
    const std::string text = readJson(kFixture).dump(2);
    struct Case {
        std::string from, to;
        const char* expected;
    };
    // 1e400 is well-formed JSON but larger than a double's maximum of about 1.8e308. The 300
    // opening brackets are balanced by 300 closing ones, so the depth alone, past the limit of
    // 256, gets the text refused.
    const Case cases[] = {
        {"\"initDelay\": 0", "\"initDelay\": 1e400", "a number beyond the range of a double"},
        {"\"fetchDelay\": 0", "\"fetchDelay\": " + std::string(300, '[') + std::string(300, ']'),
         "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.substr(0, 30));
        std::string bad = text;
        ASSERT_NE(bad.find(c.from), std::string::npos);
        bad.replace(bad.find(c.from), c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(parseServiceSettings(bad, "settings.json", {}, error));
        EXPECT_THAT(error, HasSubstr("settings.json: /: syntax error at line "));
        EXPECT_THAT(error, HasSubstr(c.expected));
    }
}

// A key pasted where it does not belong, or broken by a pasted line break: the error
// names the place and never holds any piece of the key.
TEST(Settings, ErrorsNeverQuoteTheKey) {
    const json fixture = readJson(kFixture);
    const std::string key = fixture["ads"]["sdkKey"].get<std::string>();
    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* expected;
    };
    // Copies the fixture each time, so one row's change does not reach the next. Dumping escapes
    // control characters: the row with a tab is still valid JSON, and the check of the key refuses
    // it, not the JSON parser.
    auto with = [&](const std::string& pointer, json value) {
        json doc = fixture;
        doc[json::json_pointer(pointer)] = std::move(value);
        return doc.dump(2);
    };
    // The error should point at the setting that holds the key. Where the key is itself a
    // setting's name, the pointer stops at the parent /ads, since naming the member would print
    // the key.
    const Case cases[] = {
        {"LineBreakInsideTheKey",
         [&] {
             // The raw newline goes into the finished text, 43 characters into the key, because
             // dump would have escaped it. JSON forbids a bare control character inside a string,
             // so this is a syntax error.
             std::string t = fixture.dump(2);
             return t.insert(t.find(key) + 43, 1, '\n');
         },
         "settings.json: /: syntax error at line "},
        {"KeyInAnAdUnitField", [&] { return with("/ads/bannerUnitId", key); }, "settings.json: /ads/bannerUnitId: "},
        {"KeyAndMoreInAnAdUnitField", [&] { return with("/ads/rewardedUnitId", key + "-2"); },
         "settings.json: /ads/rewardedUnitId: "},
        {"HalfTheKeyInAnAdUnitField", [&] { return with("/ads/mrecUnitId", key.substr(0, 43)); },
         "settings.json: /ads/mrecUnitId: "},
        {"KeyInAnAddress", [&] { return with("/addresses/privacyPolicy", "https://x.example/ " + key); },
         "settings.json: /addresses/privacyPolicy: "},
        {"KeyAsASettingName", [&] { return with("/ads/" + key, 1); }, "settings.json: /ads: unknown setting"},
        {"KeyWithATab", [&] { return with("/ads/sdkKey", key.substr(0, 40) + "\t" + key.substr(40)); },
         "settings.json: /ads/sdkKey: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::string error;
        EXPECT_FALSE(parseServiceSettings(c.text(), "settings.json", {}, error));
        EXPECT_THAT(error, HasSubstr(c.expected));
        // Slides a 20-character window over the key. With 86 characters, at runs from 0 to 66, so
        // a quoted run of 20 or more characters matches some window. The sum in the condition
        // avoids unsigned wrap-around for a shorter key.
        for (size_t at = 0; at + 20 <= key.size(); ++at) {
            ASSERT_THAT(error, Not(HasSubstr(key.substr(at, 20)))) << "a piece of the key at " << at;
            for (auto& line : log.lines()) ASSERT_THAT(line, Not(HasSubstr(key.substr(at, 20))));
        }
    }
}

class ProvideServices : public ::testing::Test {
protected:
    World world{WorldConfig{HH_TEST_DATA}};
    std::filesystem::path dir = makeTempDir("services");
};

TEST_F(ProvideServices, BadSettingsFileProvidesNothing) {
    json doc = readJson(kFixture);
    doc["ads"]["appOpenUnitId"] = "0123456789abcde";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before provideServices reads it.
    std::ofstream(dir / "settings.json") << doc.dump();
    std::string error;
    EXPECT_FALSE(provideServices(world, ServicesConfig{dir / "data", dir / "settings.json", false, false, {}}, error));
    EXPECT_THAT(error, HasSubstr("settings.json: /ads/appOpenUnitId: "));
    EXPECT_EQ(world.service<AdSdk>(), nullptr);
    EXPECT_EQ(world.service<ServiceSettings>(), nullptr);
}

TEST_F(ProvideServices, OfflineFlagOverridesTheSettingsReachability) {
    std::string error;
    ASSERT_TRUE(provideServices(world, ServicesConfig{dir, kFixture, true, false, {}}, error)) << error;
    EXPECT_EQ(Network::of(world).reachability(), NetworkReachability::NotReachable);
    // The same fixture without the flag, in a second World, shows that the file itself gives a
    // reachable network, so the first result came from the flag.
    World other{WorldConfig{HH_TEST_DATA}};
    ASSERT_TRUE(provideServices(other, ServicesConfig{dir, kFixture, false, false, {}}, error)) << error;
    EXPECT_TRUE(Network::of(other).internetReachable());
}

TEST_F(ProvideServices, TheSdkKeyNeverReachesTheLog) {
    LogCapture log;
    std::string error;
    ASSERT_TRUE(provideServices(world, ServicesConfig{dir, kFixture, false, false, {}}, error)) << error;
    const std::string key = ServiceSettings::of(world).sdkKey;
    // The level outlives this test, so it is put back before the next ASSERT, which could
    // otherwise return with it still changed.
    setConsoleLogLevel(LogLevel::Warn);
    AdSdk& sdk = AdSdk::of(world);
    sdk.setSdkKey(key);
    sdk.initializeSdk();
    sdk.loadInterstitial(ServiceSettings::of(world).adUnits.interstitial);
    // Five frames of 1/60 s are about 0.083 s of game time; the ASSERT below confirms that
    // initialization finished within them.
    world.runFrames(5, 1.0f / 60);
    setConsoleLogLevel(LogLevel::Info);
    ASSERT_TRUE(sdk.isInitialized());
    for (auto& e : log.entries()) EXPECT_THAT(e.message, Not(HasSubstr(key))) << e.channel;
}

}  // namespace
}  // namespace hh::test
