#pragma once
// How the game asks for advertisements: the contract between everything that pays a
// reward for an advertisement and the advertisement manager (Ads_Manager.h). Every
// reward path goes through the helpers at the end of this file.
//
// Finding the manager: Ads_Manager::instance (the one manager that serves; it survives
// scene loads), or a scene-wide search for the component at the caller's start, kept
// in a field conventionally named `mediation`. Either may be empty: test before use.
//
// The operations callers use, and what they can rely on:
//   ShowInterstitial()        shown if the internet is reachable and one is loaded;
//                             otherwise nothing. Returns at once; no result, no message.
//   ShowRewardedVideo(cb)     shown if one is loaded, and cb runs when the SDK reports the
//                             reward; if none is loaded nothing happens and cb never runs.
//   IsInterstitialReady()     whether an interstitial is loaded and can be shown now.
// A reward that is not earned (closed early) pays nothing; there is no cancel.
//
// The two calling patterns are the helpers below: an interstitial for a reward (the
// reward is granted for showing it, without waiting for the close) and a rewarded
// video whose reward runs only through the callback. All requests and callbacks run on
// the main loop.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <functional>
#include <type_traits>
#include <string_view>

namespace hh {
class World;
}

namespace hh::game {

class Ads_Manager;

// A reward callback without arguments or result. Made from a method of a component it
// never outlives: once that component is destroyed (its scene unloaded) the callback
// does nothing, so a reward reported after a scene change cannot reach a dead object.
class RewardUserDelegate {
public:
    RewardUserDelegate() = default;
    // Any callable without arguments (a lambda that holds its owner by a Ref).
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&> &&
                                                !std::is_same_v<std::decay_t<F>, RewardUserDelegate>>>
    RewardUserDelegate(F f) : call_(std::move(f)) {}  // NOLINT: implicit, like std::function
    template <class C>
    RewardUserDelegate(C* owner, void (C::*method)()) {
        static_assert(std::is_base_of_v<Component, C>, "a reward method belongs to a component");
        Ref<C> ref(owner);
        call_ = [ref, method] {
            if (C* c = ref.get()) (c->*method)();
        };
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()() const {
        if (call_) call_();
    }

private:
    std::function<void()> call_;
};

// The reachability test every advertisement action makes first: anything but not reachable.
bool isInternetReachable(World& w);

// Interstitial for a reward. Without a manager the toast noManagerToast (nothing when
// it is empty, the usual case); "No Internet Connection!" without network; with an
// interstitial ready, shows it and grants the reward at once; otherwise the toast
// notLoadedToast. Answers whether the reward was granted.
bool interstitialForReward(World& w, Ads_Manager* mediation, const std::function<void()>& reward,
                           std::string_view notLoadedToast, std::string_view noManagerToast = {});

// Rewarded video with a callback: ShowRewardedVideo when there is a manager, else nothing.
void rewardedVideo(Ads_Manager* mediation, RewardUserDelegate reward);

// Interstitial without a reward: ShowInterstitial when there is a manager.
void interstitial(Ads_Manager* mediation);

}  // namespace hh::game
