#pragma once
// The advertising mediation SDK: consent, key and initialisation; banners and a
// medium rectangle placed at screen anchors; interstitial, rewarded and app-open
// advertisements that are loaded, asked for readiness and shown. Everything the SDK
// reports arrives through the signals below, on the main loop, during a frame.
// Placements are named by their ad unit id. The shipped backend is the sandbox ad
// network (SandboxAdNetwork.h).

#include "platform/core/Service.h"
#include "platform/services/AdTypes.h"
#include "platform/services/Signal.h"

#include <string>

namespace hh {

class World;

struct SdkConfiguration {
    bool initialized = true;
};

// Events of a banner or the medium rectangle.
struct BannerAdEvents {
    Signal<const std::string&, const AdInfo&> loaded;
    Signal<const std::string&, const AdError&> loadFailed;
    Signal<const std::string&, const AdInfo&> clicked;
    Signal<const std::string&, const AdInfo&> revenuePaid;  // one impression
};

// Events of an interstitial or app-open advertisement.
struct FullscreenAdEvents {
    Signal<const std::string&, const AdInfo&> loaded;
    Signal<const std::string&, const AdError&> loadFailed;
    Signal<const std::string&, const AdInfo&> displayed;
    Signal<const std::string&, const AdError&, const AdInfo&> displayFailed;
    Signal<const std::string&, const AdInfo&> clicked;
    Signal<const std::string&, const AdInfo&> hidden;       // closed by the user
    Signal<const std::string&, const AdInfo&> revenuePaid;  // one impression
};

struct RewardedAdEvents : FullscreenAdEvents {
    Signal<const std::string&, const AdReward&, const AdInfo&> rewardReceived;
};

class AdSdk : public Service {
public:
    Signal<const SdkConfiguration&> sdkInitialized;
    BannerAdEvents banner;
    BannerAdEvents mrec;
    FullscreenAdEvents interstitial;
    RewardedAdEvents rewarded;
    FullscreenAdEvents appOpen;

    virtual void setHasUserConsent(bool consent) = 0;
    virtual void setSdkKey(const std::string& key) = 0;
    virtual void initializeSdk() = 0;  // sdkInitialized follows once it is done
    virtual bool isInitialized() const = 0;

    // Banners load on creation and stay hidden until shown.
    virtual void createBanner(const std::string& unit, AdAnchor anchor) = 0;
    virtual void setBannerWidth(const std::string& unit, float width) = 0;
    virtual void showBanner(const std::string& unit) = 0;
    virtual void hideBanner(const std::string& unit) = 0;
    virtual void updateBannerPosition(const std::string& unit, AdAnchor anchor) = 0;

    virtual void createMRec(const std::string& unit, AdAnchor anchor) = 0;
    virtual void showMRec(const std::string& unit) = 0;
    virtual void hideMRec(const std::string& unit) = 0;
    virtual void updateMRecPosition(const std::string& unit, AdAnchor anchor) = 0;

    virtual void loadInterstitial(const std::string& unit) = 0;
    virtual bool isInterstitialReady(const std::string& unit) const = 0;
    virtual void showInterstitial(const std::string& unit) = 0;

    virtual void loadRewardedAd(const std::string& unit) = 0;
    virtual bool isRewardedAdReady(const std::string& unit) const = 0;
    virtual void showRewardedAd(const std::string& unit) = 0;

    virtual void loadAppOpenAd(const std::string& unit) = 0;
    virtual bool isAppOpenAdReady(const std::string& unit) const = 0;
    virtual void showAppOpenAd(const std::string& unit) = 0;

    // The world's SDK; a sandbox network with the world's settings when none was set up.
    static AdSdk& of(World& w);
};

}  // namespace hh
