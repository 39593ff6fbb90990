#pragma once
// The single gateway to advertisements. Starts the advertising SDK, sets up the two
// banners, the medium rectangle, the interstitial, the rewarded video and the app-open
// advertisement when the SDK is ready, shows them on request, reloads them after they
// close or fail, shows app-open advertisements when the app comes back, and reports
// every paid impression to analytics and attribution. Callers use the contract of
// AdRequests.h. The manager is an object of the first scene and survives every later
// scene load; its static fields live for the whole process. A second manager that starts
// while one serves (the first scene loaded again) logs it and removes itself unstarted.
//
// Timing: SDK events arrive on the main loop during a frame (the SDK's own delays are
// real time); the load retries are delayed calls of LoadInterstitial / LoadRewardedAd on
// scaled game time, and the banner-free period counts scaled game time too, so both
// stand still while the time scale is 0.

#include "game/ads/AdRequests.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/AdTypes.h"
#include "platform/services/Signal.h"
#include "platform/services/UtcClock.h"

#include <set>
#include <string>
#include <vector>

namespace hh {
class AdSdk;
}

namespace hh::game {

class Ads_Manager : public Component {
public:
    static Ref<Ads_Manager> instance;  // the manager that serves: started while no other one lived

    int retryAttempt = 0;  // consecutive failed loads, shared by the interstitial and the rewarded video
    // Ad unit ids and the SDK key are settings (settings.json); a scene may set the ids.
    std::string bannerUnitId;
    std::string banner2UnitId;  // empty: the settings' second banner (by default the first banner's unit)
    std::string mrecUnitId;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    std::string appOpenUnitId;
    std::string sdkKey;  // from the settings only: never a scene field, never logged
    AdAnchor _BannerPosition = AdAnchor::TopCenter;
    AdAnchor _BannerPosition2 = AdAnchor::TopCenter;
    AdAnchor _MRecPosition = AdAnchor::BottomLeft;
    bool isShowBanner = false;  // show both banners as soon as the first is created

    static RewardUserDelegate NotifyReward;  // callback of the latest ShowRewardedVideo that reached the SDK
    static UtcTime TimeForAppOpenAds;        // when the 20-second rule last let an app-open attempt through
    static bool firstOpen;                   // true until the first app-open advertisement of the process loads
    static bool OppenApp_Not_Shown;          // suppresses the next app-open attempt on regaining focus

    Ref<Object> hideBannerPanel;  // active while a banner shows
    bool isHideBanner = false;    // a banner-free period is running
    float BannerHideTime = 0;     // game seconds elapsed in it
    float HideTime = 30;          // its length

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;

    // The contract of AdRequests.h.
    void ShowInterstitial();
    void ShowRewardedVideo(RewardUserDelegate callback);
    bool IsInterstitialReady();

    void ShowSmallBanner();
    void HideSmallBanner();
    void ShowBanner2();
    void HideBanner2();
    void ShowMediumBanner();
    void HideMediumBanner();
    void ResetBannerPos(AdAnchor anchor);        // hide, move, show the first banner; _BannerPosition stays
    void ResetMediumBannerPos(AdAnchor anchor);  // hide, move, show the medium rectangle
    void HideBannerForTime(float seconds);       // a banner-free period (and an interstitial attempt)
    void ShowBannerForTime();                    // ends the banner-free period at once
    void ShowAppOpen();
    void LoadInterstitial();  // by name: the load retry
    void LoadRewardedAd();    // by name: the load retry
    void LoadAppOpen();
    bool isDealayCompleteForAppOpenAds();  // more than 20 s since the stamp (the stamp then moves to now)
    void setTime1ForAds();                 // stamps TimeForAppOpenAds with the current UTC time
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);

    // The by-name forms of ResetBannerPos / ResetMediumBannerPos for scene controls: the
    // anchor by its name ("BottomCenter" ...).
    void ResetBannerPosNamed(const std::string& anchor);
    void ResetMediumBannerPosNamed(const std::string& anchor);

    // A new process: the static fields as at process start (hosts and tests that run
    // several games in one process).
    static void resetProcessState();

    // The fixed name of the mediation platform in the "ad_impression" event.
    static constexpr const char* kMediationPlatform = "SandboxMediation";

private:
    AdSdk& sdk();
    bool reachable();
    void InitializeAdSdk();
    void OnSdkReady();
    void InitializeBannerAds();
    void InitializeBanner2Ads();
    void InitializeMRecAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeAppOpenAds();
    void setPanel(bool active);
    // Registers a handler under a key once for the life of this manager.
    template <class S, class F>
    void listen(const char* key, S& signal, F&& handler);

    std::vector<Subscription> subscriptions_;
    std::set<std::string> listening_;
    bool bannersSetUp_ = false;  // decided once, by the reachability at SDK ready
    bool panelWarned_ = false;
    bool second_ = false;  // started while another manager served: removed at the end of the frame
};

}  // namespace hh::game
