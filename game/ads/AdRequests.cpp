/*
 * Puts the checks before an advertisement into helpers that accept a null manager; the reward
 * variant tests manager, network and readiness in that order, and the first failure picks the
 * toast and leaves the reward unpaid.
 */
#include "game/ads/AdRequests.h"

#include "game/ads/Ads_Manager.h"
#include "game/shell/ToastUtils.h"
#include "platform/services/Reachability.h"

namespace hh::game {

bool isInternetReachable(World& w) { return Network::of(w).internetReachable(); }

bool interstitialForReward(World& w, Ads_Manager* mediation, const std::function<void()>& reward,
                           std::string_view notLoadedToast, std::string_view noManagerToast) {
    if (!mediation) {
        if (!noManagerToast.empty()) ToastUtils::send(noManagerToast);
        return false;
    }
    if (!isInternetReachable(w)) {
        ToastUtils::send(kNoInternetConnection);
        return false;
    }
    if (!mediation->IsInterstitialReady()) {
        // Sent even when the text is empty, unlike noManagerToast.
        ToastUtils::send(notLoadedToast);
        return false;
    }
    mediation->ShowInterstitial();
    if (reward) reward();  // granted for showing it, without waiting for the close
    return true;
}

void rewardedVideo(Ads_Manager* mediation, RewardUserDelegate reward) {
    // Without a manager the delegate is dropped uncalled.
    if (mediation) mediation->ShowRewardedVideo(std::move(reward));
}

void interstitial(Ads_Manager* mediation) {
    if (mediation) mediation->ShowInterstitial();
}

}  // namespace hh::game
