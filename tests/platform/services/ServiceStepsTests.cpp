/*
 * Calls the step and expectation functions directly with JSON, in a world with all services
 * provided. Each returns an optional message: empty means that the step was accepted or the
 * expectation met, so EXPECT_FALSE checks for success and a dereferenced result for a particular
 * complaint. Effects are then read from the sandbox, the network or the toast list. The last tests
 * cover the clocks on their own.
 */
#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Reachability.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SandboxAdNetwork.h"
#include "platform/services/ServiceSteps.h"
#include "platform/services/Services.h"
#include "platform/services/UtcClock.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hh::test {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

class Steps : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(provideServices(world, {makeTempDir("steps"), std::filesystem::path(HH_TEST_DATA) / "services/settings.json",
                                            false, false, {}},
                                    error))
            << error;
        // The sandbox is in the world only once provideServices has succeeded, so this lookup has
        // to follow it.
        sandbox = SandboxAdNetwork::of(world);
    }
    World world{WorldConfig{HH_TEST_DATA}};
    SandboxAdNetwork* sandbox = nullptr;
};

TEST_F(Steps, SandboxStepChangesOneFormatOrAll) {
    // "do" and "at" belong to the step itself and must not be reported as unknown settings.
    EXPECT_FALSE(sandboxAdsStep(world, json{{"do", "sandboxAds"}, {"format", "interstitial"}, {"fill", false},
                                            {"loadFailures", 2}, {"user", "click"}, {"at", 3}}));
    EXPECT_FALSE(sandbox->placement(AdFormat::Interstitial).fill);
    EXPECT_EQ(sandbox->placement(AdFormat::Interstitial).loadFailures.size(), 2u);
    EXPECT_EQ(sandbox->placement(AdFormat::Interstitial).user, SandboxUser::Click);
    EXPECT_TRUE(sandbox->placement(AdFormat::Rewarded).fill);
    // Without a "format" the values go to every format, as the check on two formats not named
    // before shows.
    EXPECT_FALSE(sandboxAdsStep(world, json{{"do", "sandboxAds"}, {"revenue", 0.5}, {"network", "N"}}));
    for (auto& p : {AdFormat::Banner, AdFormat::AppOpen}) EXPECT_EQ(sandbox->placement(p).network, "N");
}

TEST_F(Steps, BadStepsAnswerAMessageAndChangeNothing) {
    // The valid "fill" stands beside the misspelt "fil". Since fill is still true afterwards, the
    // whole step is checked before anything is applied.
    auto e = sandboxAdsStep(world, json{{"do", "sandboxAds"}, {"format", "rewarded"}, {"fill", false}, {"fil", 1}});
    ASSERT_TRUE(e);
    EXPECT_THAT(*e, HasSubstr("unknown setting 'fil'"));
    EXPECT_TRUE(sandbox->placement(AdFormat::Rewarded).fill);
    EXPECT_THAT(*sandboxAdsStep(world, json{{"format", "popup"}}), HasSubstr("popup"));
    // Closing needs a full-screen advertisement on screen, and none has been shown.
    EXPECT_THAT(*sandboxAdsStep(world, json{{"close", true}}), HasSubstr("no full-screen"));
    EXPECT_TRUE(reachabilityStep(world, json{{"value", "wifi"}}));
}

// Fields of the wrong kind, and counts past the bound, answer a message and queue nothing.
TEST_F(Steps, BadFieldKindsAndCountsAreRefused) {
    struct Case {
        json step;
        const char* message;
    };
    // None of the "loadFailures" steps names a format, so if one were accepted it would fill the
    // queues of all formats; the loop further down looks at two of them.
    const Case cases[] = {
        {{{"loadFailures", 2000000000}}, "\"loadFailures\" must be an integer from 0 to 1000"},
        {{{"loadFailures", -1}}, "\"loadFailures\" must be an integer"},
        {{{"loadFailures", 2.5}}, "\"loadFailures\" must be an integer"},
        {{{"close", "yes"}}, "\"close\" must be true or false"},
        {{{"click", 1}}, "\"click\" must be true or false"},
        {{{"format", 5}}, "\"format\" must be a text"},
    };
    for (auto& c : cases) {
        auto e = sandboxAdsStep(world, c.step);
        ASSERT_TRUE(e) << c.step.dump();
        EXPECT_THAT(*e, HasSubstr(c.message)) << c.step.dump();
    }
    for (auto f : {AdFormat::Banner, AdFormat::Interstitial}) EXPECT_TRUE(sandbox->placement(f).loadFailures.empty());

    // The bound holds for what is queued in all: repeated steps cannot pass it either.
    EXPECT_FALSE(sandboxAdsStep(world, json{{"format", "rewarded"}, {"loadFailures", 1000}}));
    // An array queues one failure per element, and an empty object is enough for one. The queue
    // already holds 1000, so a 1001st is refused and the size stays at 1000.
    auto e = sandboxAdsStep(world, json{{"format", "rewarded"}, {"loadFailures", json::array({json::object()})}});
    ASSERT_TRUE(e);
    EXPECT_THAT(*e, HasSubstr("at most 1000 may be queued for rewarded"));
    EXPECT_EQ(sandbox->placement(AdFormat::Rewarded).loadFailures.size(), 1000u);

    EXPECT_THAT(*toastExpectation(world, json{{"count", "2"}}), HasSubstr("\"count\" must be an integer"));
    EXPECT_THAT(*toastExpectation(world, json{{"count", 1e10}}), HasSubstr("\"count\" must be an integer"));
    EXPECT_THAT(*adImpressionsExpectation(world, json{{"format", 5}, {"equals", 1}}), HasSubstr("\"format\""));
    // Ten billion is a whole number but does not fit a 32-bit int, whose largest value is
    // 2147483647, so it must be refused and not wrapped.
    EXPECT_THAT(*adImpressionsExpectation(world, json{{"format", "banner"}, {"equals", 10000000000LL}}),
                HasSubstr("\"equals\" must be an integer"));
}

TEST_F(Steps, ReachabilityAndRemoteConfigSteps) {
    EXPECT_FALSE(reachabilityStep(world, json{{"value", "notReachable"}}));
    EXPECT_FALSE(Network::of(world).internetReachable());
    EXPECT_FALSE(remoteConfigStep(world, json{{"values", {{"InGameAd", false}}}, {"available", false}}));
    // "values" has to be an object of keys, so a plain number is answered with a message.
    EXPECT_TRUE(remoteConfigStep(world, json{{"values", 3}}));
}

TEST_F(Steps, ToastExpectationComparesTheLatestToastAndTheCount) {
    auto& bridge = AndroidBridge::of(world);
    EXPECT_THAT(*toastExpectation(world, json{{"equals", "AD Not Loaded!"}}), HasSubstr("found none"));
    bridge.showToast(bridge.currentActivity(), "No Internet Connection!", ToastLength::Short);
    bridge.showToast(bridge.currentActivity(), "AD Not Loaded!", ToastLength::Short);
    // "equals" looks at the latest toast only, while "count" covers both of them.
    EXPECT_FALSE(toastExpectation(world, json{{"equals", "AD Not Loaded!"}, {"count", 2}}));
    // "contains" also finds earlier toasts: "Internet" occurs only in the first one, not in the
    // latest.
    EXPECT_FALSE(toastExpectation(world, json{{"contains", "Internet"}}));
    EXPECT_THAT(*toastExpectation(world, json{{"count", 3}}), HasSubstr("expected 3, found 2"));
    EXPECT_THAT(*toastExpectation(world, json{{"equals", "No Internet Connection!"}}),
                HasSubstr("found \"AD Not Loaded!\""));
}

TEST(Clocks, SecondsBetweenHandlesTheSmallestDateAndHalfSeconds) {
    ManualUtcClock clock;
    UtcTime stamp = clock.now();
    clock.advance(20.0);
    // Exact comparison is intended: 20 and 20.5 have exact binary forms, so half a second must not
    // be lost or rounded.
    EXPECT_EQ(secondsBetween(stamp, clock.now()), 20.0);
    clock.advance(0.5);
    EXPECT_EQ(secondsBetween(stamp, clock.now()), 20.5);
    // The distance from the smallest date is huge, and an overflow on the way could make it
    // negative; it has to stay positive and finite.
    double fromSmallest = secondsBetween(UtcTime::min(), clock.now());
    EXPECT_GT(fromSmallest, 1e9);
    EXPECT_TRUE(std::isfinite(fromSmallest));
}

TEST(Clocks, WorldClockFollowsUnscaledTime) {
    World world{WorldConfig{HH_TEST_DATA}};
    WorldUtcClock clock(world);
    UtcTime start = clock.now();
    world.time().setTimeScale(0);
    // Sixty frames of 0.05 seconds make 3 seconds of unscaled time, although the scale is zero.
    // The tolerance absorbs rounding, as 0.05 has no exact float form.
    world.runFrames(60, 0.05f);
    EXPECT_NEAR(secondsBetween(start, clock.now()), 3.0, 1e-3);
}

}  // namespace
}  // namespace hh::test
