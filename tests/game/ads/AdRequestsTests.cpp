/*
 * Checks the requests game code makes through a manager that may be null: an interstitial that
 * pays at the request itself, a rewarded video that pays when it is earned, and a plain
 * interstitial. Each test sets up the sandbox, starts the manager's scene, makes its request and
 * steps the world to see what was shown and paid. App-open loads are held back throughout, since
 * the first one to arrive would take the screen.
 */
#include "game/ads/AdRequests.h"
#include "game/shell/ToastUtils.h"
#include "platform/core/Registry.h"
#include "tests/game/ads/AdsFixture.h"

#include <gmock/gmock.h>

namespace hh::test {
namespace {

using game::Ads_Manager;
using ::testing::ElementsAre;

// A caller whose reward is one of its own methods.
class RewardTaker : public Component {
public:
    int rewards = 0;
    void Reward() { ++rewards; }
};
HH_REGISTER_COMPONENT(RewardTaker) {}

using AdRequests = AdsWorld;

// The interstitial-for-reward pattern under each condition: toasts and whether it paid.
struct ForRewardCase {
    const char* name;
    bool manager;
    bool online;
    bool loaded;
    std::vector<std::string> toasts;
    bool paid;
};

class InterstitialForReward : public AdsWorld, public ::testing::WithParamInterface<ForRewardCase> {};

TEST_P(InterstitialForReward, PaysOnlyForAShownInterstitial) {
    const ForRewardCase& c = GetParam();
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    // Fill is turned off before start(), because the scene's first interstitial load is already
    // answered there.
    if (!c.loaded) sandbox->setFill(AdFormat::Interstitial, false);
    start();
    // The network changes only after the start, so in the Offline case an interstitial is loaded
    // and the refusal comes from the network check alone.
    network->set(c.online ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable);
    bool paid = false;
    bool answer = game::interstitialForReward(world, c.manager ? manager : nullptr, [&] { paid = true; },
                                              game::kAdNotLoaded);
    EXPECT_EQ(answer, c.paid);
    EXPECT_EQ(paid, c.paid);  // granted at once, before the advertisement closes
    EXPECT_EQ(LocalAndroidBridge::of(world)->toasts(), c.toasts);
    run(0.1f);
    // A watched advertisement lasts 2 s, so one that was shown is still up after 0.1 s.
    EXPECT_EQ(sandbox->fullscreen().has_value(), c.paid);
}

// Each refused case lacks a single condition, so its toast can only come from that one. A missing
// manager is refused without a toast.
INSTANTIATE_TEST_SUITE_P(
    AdRequests, InterstitialForReward,
    ::testing::Values(ForRewardCase{"NoManager", false, true, true, {}, false},
                      ForRewardCase{"Offline", true, false, true, {"No Internet Connection!"}, false},
                      ForRewardCase{"NothingLoaded", true, true, false, {"AD Not Loaded!"}, false},
                      ForRewardCase{"Loaded", true, true, true, {}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdRequests, InterstitialForRewardPaysEvenWhenTheUserClosesAtOnce) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    sandbox->setUser(AdFormat::Interstitial, SandboxUser::CloseEarly);
    start();
    int paid = 0;
    EXPECT_TRUE(game::interstitialForReward(world, manager, [&] { ++paid; }, game::kAdNotLoaded));
    untilClosed();
    EXPECT_EQ(paid, 1);
}

TEST_F(AdRequests, RewardedVideoPaysTheCallersMethodOnlyWhenEarned) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    start();
    auto* taker = world.createObject("Taker").addComponent<RewardTaker>();
    // Closing early earns nothing, so the first request must leave the count at 0 and the second,
    // watched to the end, brings it to 1.
    sandbox->setUser(AdFormat::Rewarded, SandboxUser::CloseEarly);
    game::rewardedVideo(manager, {taker, &RewardTaker::Reward});
    untilClosed();
    EXPECT_EQ(taker->rewards, 0);
    sandbox->setUser(AdFormat::Rewarded, SandboxUser::Watch);
    game::rewardedVideo(manager, {taker, &RewardTaker::Reward});
    untilClosed();
    EXPECT_EQ(taker->rewards, 1);
    game::rewardedVideo(nullptr, {taker, &RewardTaker::Reward});  // no manager: nothing
    game::interstitial(nullptr);
    run(0.1f);
    EXPECT_FALSE(sandbox->fullscreen());
}

TEST_F(AdRequests, ARewardAfterTheCallerIsDestroyedReachesNothing) {
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    // Manual keeps the advertisement up until closeFullscreen(), which leaves time to destroy the
    // caller between its request and the end.
    sandbox->setUser(AdFormat::Rewarded, SandboxUser::Manual);
    start();
    Object& caller = world.createObject("Taker");
    game::rewardedVideo(manager, {caller.addComponent<RewardTaker>(), &RewardTaker::Reward});
    run(0.1f);
    world.destroy(caller);
    run(3);  // watched to the end
    LogCapture log;
    sandbox->closeFullscreen();
    run(0.1f);
    // The reward still reaches the manager, which logs it; only the call into the destroyed
    // component is dropped.
    EXPECT_EQ(log.count("Reward should give to user "), 1);
    EXPECT_FALSE(sandbox->fullscreen());
}

}  // namespace
}  // namespace hh::test
