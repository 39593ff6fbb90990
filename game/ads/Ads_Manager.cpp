/*
 * Drives the advertising SDK from start-up to revenue reporting. awake settles the unit ids, start
 * claims the process-wide instance and begins SDK initialisation, and the SDK's ready event leads
 * to OnSdkReady, which creates the placements and subscribes to their events. From then on closing
 * a fullscreen advertisement requests its next load, and the fullscreen Show calls use only what
 * is already loaded. bannersSetUp_ gates the banner and medium-rectangle calls, isHideBanner
 * blocks the two banner Show calls, and the static flags decide when returning to the app may
 * bring an app-open advertisement.
 */
#include "game/ads/Ads_Manager.h"

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/AdSdk.h"
#include "platform/services/Analytics.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Attribution.h"
#include "platform/services/Reachability.h"
#include "platform/services/Settings.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <cmath>

namespace hh::game {

namespace {
constexpr const char* kLog = "ads";
constexpr float kBannerWidth = 300;
constexpr double kAppOpenGapSeconds = 20;
constexpr int kMaxRetryExponent = 6;  // retries wait 2, 4, ... 64 s, then 64 s each
}  // namespace

Ref<Ads_Manager> Ads_Manager::instance;
RewardUserDelegate Ads_Manager::NotifyReward;
// The earliest time stands for "no stamp yet" until setTime1ForAds writes a real one.
UtcTime Ads_Manager::TimeForAppOpenAds = UtcTime::min();
bool Ads_Manager::firstOpen = true;
// Set when an interstitial or rewarded video is clicked or hidden and when a reward arrives.
// onApplicationFocus clears it, so several such events before one return of focus still cost a
// single app-open attempt.
bool Ads_Manager::OppenApp_Not_Shown = false;

// The initialisers above run once per process, so a static field added to the class needs its
// starting value repeated here, or it would carry over from one game to the next.
void Ads_Manager::resetProcessState() {
    instance.reset();
    NotifyReward = {};
    TimeForAppOpenAds = UtcTime::min();
    firstOpen = true;
    OppenApp_Not_Shown = false;
}

AdSdk& Ads_Manager::sdk() { return AdSdk::of(world()); }
bool Ads_Manager::reachable() { return isInternetReachable(world()); }

// The key, not the signal, decides whether a handler is registered: the first one under a key wins
// and a later one is dropped silently. Two handlers for one signal therefore need different keys,
// as "rewarded.revenuePaid" and "rewarded.revenuePaid.own" have.
template <class S, class F>
void Ads_Manager::listen(const char* key, S& signal, F&& handler) {
    if (!listening_.insert(key).second) return;
    subscriptions_.push_back(signal.add(std::forward<F>(handler)));
}

void Ads_Manager::awake() {
    const ServiceSettings& s = ServiceSettings::of(world());
    // An id already set by the scene wins; the settings fill only empty fields.
    auto fill = [](std::string& field, const std::string& setting) {
        if (field.empty()) field = setting;
    };
    fill(bannerUnitId, s.adUnits.banner);
    // Must follow the line above, because the fallback reads the finished bannerUnitId. With a
    // scene id "S" for the first banner and no second banner in the scene or the settings,
    // banner2UnitId becomes "S" as well.
    fill(banner2UnitId, s.adUnits.banner2.empty() ? bannerUnitId : s.adUnits.banner2);
    fill(mrecUnitId, s.adUnits.mrec);
    fill(interstitialUnitId, s.adUnits.interstitial);
    fill(rewardedUnitId, s.adUnits.rewarded);
    fill(appOpenUnitId, s.adUnits.appOpen);
    sdkKey = s.sdkKey;
}

void Ads_Manager::start() {
    // One manager serves the whole run. Another one (the first scene loaded again, as
    // Home does) would start the SDK a second time, create the banners twice, reset
    // "RepoLevels" and answer every SDK event beside the first, paying each reward twice.
    if (instance && instance.get() != this) {
        logWarn(kLog, "{}: '{}' already serves advertisements; this second manager starts nothing and is removed",
                object().path(), instance->object().path());
        // Removal is not immediate, so this flag keeps update and the pause and focus callbacks
        // idle until then.
        second_ = true;
        world().destroy(*this);
        return;
    }
    OppenApp_Not_Shown = false;
    Input& input = Input::of(world());
    input.setPointerVisible(true);
    input.setPointerLocked(false);
    AndroidBridge::of(world()).keepScreenOn(true);
    world().dontDestroyOnLoad(object());
    instance = this;
    InitializeAdSdk();
    // Reached only by the serving manager, so the value is zeroed when that one starts and kept
    // when the first scene comes back.
    Store::of(world()).setInt(keys::repoLevels, 0);
}

// Handlers capture this, so their subscriptions must not outlive the manager. The keys go with
// them, since a key left behind would make listen refuse a new handler.
void Ads_Manager::onDestroy() {
    subscriptions_.clear();
    listening_.clear();
}

void Ads_Manager::InitializeAdSdk() {
    AdSdk& ads = sdk();
    ads.setHasUserConsent(true);
    logInfo(kLog, "initialising the advertising SDK");
    if (sdkKey.empty()) logError(kLog, "no advertising SDK key in the settings");
    // Subscribed before initializeSdk, so the ready event cannot come ahead of its handler. An
    // empty key is only logged; initialisation still goes on.
    listen("sdk.initialized", ads.sdkInitialized, [this](const SdkConfiguration&) { OnSdkReady(); });
    ads.setSdkKey(sdkKey);
    ads.initializeSdk();
}

void Ads_Manager::OnSdkReady() {
    logInfo(kLog, "InitSuccess");
    AdSdk& ads = sdk();
    // Whether these placements exist at all is decided here, once, for the process.
    if (reachable()) {
        // Set before the Show calls below, which return at once while it is false.
        bannersSetUp_ = true;
        InitializeBannerAds();
        InitializeBanner2Ads();
        // isShowBanner shows both banners once the first is created; the second must
        // exist by then, or it would stay hidden.
        if (isShowBanner) {
            ShowSmallBanner();
            ShowBanner2();
        }
        InitializeMRecAds();
        InitializeInterstitialAds();
        InitializeAppOpenAds();
    }
    // Outside the reachability branch: the rewarded video is set up even when the SDK became ready
    // offline, and LoadRewardedAd does not test reachability either.
    InitializeRewardedAds();

    auto revenue = [this](const std::string& unit, const AdInfo& info) { OnAdRevenuePaidEvent(unit, info); };
    listen("rewarded.revenuePaid", ads.rewarded.revenuePaid, revenue);
    listen("banner.revenuePaid", ads.banner.revenuePaid, revenue);
    listen("mrec.revenuePaid", ads.mrec.revenuePaid, revenue);
    listen("interstitial.revenuePaid", ads.interstitial.revenuePaid, revenue);
    listen("appOpen.revenuePaid", ads.appOpen.revenuePaid, revenue);
    // After an online set-up InitializeInterstitialAds has already taken this key and listen drops
    // this handler. After an offline one this is the handler that runs.
    listen("interstitial.hidden", ads.interstitial.hidden, [this](const std::string&, const AdInfo&) {
        OppenApp_Not_Shown = true;
        LoadInterstitial();
    });
    listen("rewarded.hidden", ads.rewarded.hidden, [this](const std::string&, const AdInfo&) {
        OppenApp_Not_Shown = true;
        LoadRewardedAd();
    });
}

void Ads_Manager::InitializeBannerAds() {
    sdk().createBanner(bannerUnitId, _BannerPosition);
    sdk().setBannerWidth(bannerUnitId, kBannerWidth);
    logInfo(kLog, "Initialized Banner");
}

void Ads_Manager::InitializeBanner2Ads() {
    sdk().createBanner(banner2UnitId, _BannerPosition2);
    sdk().setBannerWidth(banner2UnitId, kBannerWidth);
    logInfo(kLog, "Banner 2 initialized");
}

void Ads_Manager::InitializeMRecAds() {
    logInfo(kLog, "creating the medium rectangle at {}", adAnchorName(_MRecPosition));
    sdk().createMRec(mrecUnitId, _MRecPosition);
}

void Ads_Manager::InitializeInterstitialAds() {
    logInfo(kLog, "setting up the interstitial");
    FullscreenAdEvents& e = sdk().interstitial;
    listen("interstitial.loaded", e.loaded, [this](const std::string&, const AdInfo&) { retryAttempt = 0; });
    listen("interstitial.loadFailed", e.loadFailed, [this](const std::string&, const AdError& error) {
        // The counter is shared with the rewarded video, so failures of both lengthen the wait: an
        // interstitial failure takes it from 0 to 1 and waits 2 s, and a rewarded failure straight
        // after takes it to 2 and waits 4 s. A successful load of either sets it back to 0. The
        // exponent is capped, so a seventh failure in a row waits 64 s, not 128.
        retryAttempt += 1;
        const float delay = std::pow(2.0f, static_cast<float>(std::min(kMaxRetryExponent, retryAttempt)));
        logInfo(kLog, "interstitial failed to load ({}); retry in {} s", error.message, delay);
        // The method is found by its name, so renaming LoadInterstitial means changing this text
        // and the registration at the end together.
        invoke("LoadInterstitial", delay);
    });
    listen("interstitial.displayed", e.displayed, [](const std::string&, const AdInfo&) {});
    listen("interstitial.clicked", e.clicked, [](const std::string&, const AdInfo&) { OppenApp_Not_Shown = true; });
    listen("interstitial.hidden", e.hidden, [this](const std::string&, const AdInfo&) {
        // Closing the advertisement can give focus back to the app; the flag keeps an app-open
        // advertisement from following straight on.
        OppenApp_Not_Shown = true;
        LoadInterstitial();
    });
    // A failed display asks for a new load at once and leaves the retry counter alone; only failed
    // loads are delayed.
    listen("interstitial.displayFailed", e.displayFailed,
           [this](const std::string&, const AdError&, const AdInfo&) { LoadInterstitial(); });
    LoadInterstitial();
}

void Ads_Manager::InitializeRewardedAds() {
    logInfo(kLog, "setting up the rewarded video");
    RewardedAdEvents& e = sdk().rewarded;
    listen("rewarded.loaded", e.loaded, [this](const std::string&, const AdInfo&) { retryAttempt = 0; });
    listen("rewarded.loadFailed", e.loadFailed, [this](const std::string&, const AdError& error) {
        retryAttempt += 1;
        const float delay = std::pow(2.0f, static_cast<float>(std::min(kMaxRetryExponent, retryAttempt)));
        logInfo(kLog, "rewarded video failed to load ({}); retry in {} s", error.message, delay);
        invoke("LoadRewardedAd", delay);
    });
    listen("rewarded.displayed", e.displayed, [](const std::string&, const AdInfo&) {});
    listen("rewarded.clicked", e.clicked, [](const std::string&, const AdInfo&) { OppenApp_Not_Shown = true; });
    listen("rewarded.revenuePaid.own", e.revenuePaid, [](const std::string&, const AdInfo&) {});
    listen("rewarded.hidden", e.hidden, [this](const std::string&, const AdInfo&) {
        OppenApp_Not_Shown = true;
        LoadRewardedAd();
    });
    listen("rewarded.displayFailed", e.displayFailed,
           [this](const std::string&, const AdError&, const AdInfo&) { LoadRewardedAd(); });
    // The reward hangs on this event, not on closing: a video that closes without it pays nothing.
    // The callback is the one ShowRewardedVideo stored, and it stays stored until the next one
    // replaces it.
    listen("rewarded.rewardReceived", e.rewardReceived, [](const std::string&, const AdReward&, const AdInfo&) {
        OppenApp_Not_Shown = true;
        logInfo(kLog, "Reward should give to user ");
        NotifyReward();
    });
    LoadRewardedAd();
}

void Ads_Manager::InitializeAppOpenAds() {
    logInfo(kLog, "setting up the app-open advertisement");
    FullscreenAdEvents& e = sdk().appOpen;
    listen("appOpen.loaded", e.loaded, [this](const std::string&, const AdInfo&) {
        if (!firstOpen) return;
        // Cleared before showing, so only the first load of the process shows by itself. Later
        // loads just keep an advertisement ready for the pause and focus callbacks.
        firstOpen = false;
        logInfo(kLog, "FirstOpen AppOpen Ad");
        ShowAppOpen();
    });
    listen("appOpen.clicked", e.clicked, [](const std::string&, const AdInfo&) {});
    listen("appOpen.hidden", e.hidden, [this](const std::string&, const AdInfo&) { LoadAppOpen(); });
    LoadAppOpen();
}

// Offline nothing is requested, so no loadFailed event follows and no retry is scheduled; loading
// resumes with the next call made while online.
void Ads_Manager::LoadInterstitial() {
    if (!reachable()) return;
    logInfo(kLog, "loading the interstitial");
    sdk().loadInterstitial(interstitialUnitId);
}

void Ads_Manager::LoadRewardedAd() {
    logInfo(kLog, "loading the rewarded video");
    sdk().loadRewardedAd(rewardedUnitId);
}

void Ads_Manager::LoadAppOpen() {
    if (!reachable()) return;
    logInfo(kLog, "loading the app-open advertisement");
    sdk().loadAppOpenAd(appOpenUnitId);
}

// A request made before an advertisement has loaded is dropped, not queued, and the caller is not
// told. IsInterstitialReady lets a caller ask first.
void Ads_Manager::ShowInterstitial() {
    if (!reachable()) return;
    logInfo(kLog, "interstitial requested");
    if (sdk().isInterstitialReady(interstitialUnitId)) sdk().showInterstitial(interstitialUnitId);
}

// The callback is stored only once a video is ready, so a refused request leaves the previous
// callback in place. It must be stored before showRewardedAd, because the reward handler reads
// NotifyReward.
void Ads_Manager::ShowRewardedVideo(RewardUserDelegate callback) {
    logInfo(kLog, "rewarded video requested");
    if (!sdk().isRewardedAdReady(rewardedUnitId)) return;
    NotifyReward = std::move(callback);
    sdk().showRewardedAd(rewardedUnitId);
}

bool Ads_Manager::IsInterstitialReady() { return sdk().isInterstitialReady(interstitialUnitId); }

// Checks neither the 20-second gap nor OppenApp_Not_Shown; onApplicationFocus does that before
// calling.
void Ads_Manager::ShowAppOpen() {
    if (!reachable()) return;
    logInfo(kLog, "app-open advertisement requested");
    if (!sdk().isAppOpenAdReady(appOpenUnitId)) return;
    logInfo(kLog, "showing the app-open advertisement");
    sdk().showAppOpenAd(appOpenUnitId);
}

// A scene may leave the panel unset: the first call warns and later ones stay silent.
void Ads_Manager::setPanel(bool active) {
    if (Object* panel = hideBannerPanel.get()) return panel->setActive(active);
    if (!panelWarned_) logWarn(kLog, "{}: hideBannerPanel is not set", object().path());
    panelWarned_ = true;
}

// Banners that were never set up (offline at SDK ready) cannot show; nothing of them,
// the close panel included, appears for the rest of the process.
void Ads_Manager::ShowSmallBanner() {
    // A request during a banner-free period is dropped. ShowBannerForTime shows both banners when
    // the period ends, whether or not anyone asked meanwhile.
    if (!reachable() || isHideBanner || !bannersSetUp_) return;
    sdk().showBanner(bannerUnitId);
    logInfo(kLog, "Show Banner");
    setPanel(true);
}

void Ads_Manager::ShowBanner2() {
    if (!reachable() || isHideBanner || !bannersSetUp_) return;
    sdk().showBanner(banner2UnitId);
    logInfo(kLog, "Show Banner 2");
    setPanel(true);
}

// Hiding needs no internet, so unlike showing it does not test reachability. The panel closes even
// when the banners were never set up.
void Ads_Manager::HideSmallBanner() {
    if (bannersSetUp_) sdk().hideBanner(bannerUnitId);
    logInfo(kLog, "Hide Banner");
    setPanel(false);
}

// Leaves the panel as it is; only HideSmallBanner closes it.
void Ads_Manager::HideBanner2() {
    if (bannersSetUp_) sdk().hideBanner(banner2UnitId);
    logInfo(kLog, "Hide Banner 2");
}

// bannersSetUp_ covers the medium rectangle too, which is created in the same branch of
// OnSdkReady. A banner-free period does not block it.
void Ads_Manager::ShowMediumBanner() {
    if (!reachable() || !bannersSetUp_) return;
    logInfo(kLog, "showing the medium rectangle");
    sdk().showMRec(mrecUnitId);
}

void Ads_Manager::HideMediumBanner() {
    logInfo(kLog, "hiding the medium rectangle");
    if (bannersSetUp_) sdk().hideMRec(mrecUnitId);
}

// Ends with the banner shown, even if it was hidden before the call.
void Ads_Manager::ResetBannerPos(AdAnchor anchor) {
    if (!bannersSetUp_) return;
    sdk().hideBanner(bannerUnitId);
    sdk().updateBannerPosition(bannerUnitId, anchor);
    sdk().showBanner(bannerUnitId);
}

void Ads_Manager::ResetMediumBannerPos(AdAnchor anchor) {
    if (!bannersSetUp_) return;
    sdk().hideMRec(mrecUnitId);
    sdk().updateMRecPosition(mrecUnitId, anchor);
    sdk().showMRec(mrecUnitId);
}

// An unknown name is logged and the banner stays where it is.
void Ads_Manager::ResetBannerPosNamed(const std::string& anchor) {
    if (auto a = parseAdAnchor(anchor)) return ResetBannerPos(*a);
    logError(kLog, "{}: ResetBannerPos: unknown anchor '{}'", object().path(), anchor);
}

void Ads_Manager::ResetMediumBannerPosNamed(const std::string& anchor) {
    if (auto a = parseAdAnchor(anchor)) return ResetMediumBannerPos(*a);
    logError(kLog, "{}: ResetMediumBannerPos: unknown anchor '{}'", object().path(), anchor);
}

// BannerHideTime is zeroed when a period ends, not here. A call during a running period replaces
// the length but keeps the time already counted: 20 s into a 30 s period, a call with 60 leaves 40
// s.
void Ads_Manager::HideBannerForTime(float seconds) {
    HideTime = seconds;
    isHideBanner = true;
    HideBanner2();
    HideSmallBanner();
    ShowInterstitial();
}

// isHideBanner must be cleared first, or both Show calls would return early. Zeroing the elapsed
// time prepares the next period.
void Ads_Manager::ShowBannerForTime() {
    isHideBanner = false;
    BannerHideTime = 0;
    ShowSmallBanner();
    ShowBanner2();
}

// Counts only while a period runs. With HideTime 30 the banners return in the first frame that
// brings the sum to 30 or more; a length of 0 ends at the next update.
void Ads_Manager::update() {
    if (second_ || !isHideBanner) return;
    BannerHideTime += time().deltaTime();
    if (BannerHideTime >= HideTime) ShowBannerForTime();
}

// firstOpen holds this back until the first app-open advertisement has loaded, which is shown by
// its own load handler.
void Ads_Manager::onApplicationPause(bool paused) {
    if (!second_ && !paused && !firstOpen) ShowAppOpen();
}

void Ads_Manager::onApplicationFocus(bool focused) {
    if (second_ || !focused || firstOpen) return;
    // One return of focus uses up the flag without touching the time stamp, so the next return is
    // judged by the 20-second gap again.
    if (OppenApp_Not_Shown) {
        OppenApp_Not_Shown = false;
        return;
    }
    if (isDealayCompleteForAppOpenAds()) ShowAppOpen();
}

// Asking has a side effect: a true answer restarts the gap, even if no advertisement is then ready
// to show. With a stamp at 12:00:00, asking at 12:00:20 gives false, since 20 is not more than 20;
// asking at 12:00:21 gives true and moves the stamp there. elapsed is taken first, so the answer
// still refers to the old stamp.
bool Ads_Manager::isDealayCompleteForAppOpenAds() {
    const double elapsed = secondsBetween(TimeForAppOpenAds, UtcClock::of(world()).now());
    if (elapsed > kAppOpenGapSeconds) setTime1ForAds();
    return elapsed > kAppOpenGapSeconds;
}

void Ads_Manager::setTime1ForAds() { TimeForAppOpenAds = UtcClock::of(world()).now(); }

// Sends the same impression to two services. The revenue is passed on unconverted and labelled USD
// in both, so a change of currency has to be made in both places.
void Ads_Manager::OnAdRevenuePaidEvent(const std::string& /*adUnitId: the one in adInfo is reported*/,
                                       const AdInfo& adInfo) {
    Analytics::of(world()).logEvent("ad_impression", {{"ad_platform", std::string(kMediationPlatform)},
                                                      {"ad_source", adInfo.networkName},
                                                      {"ad_unit_name", adInfo.adUnitId},
                                                      {"ad_format", adInfo.format},
                                                      {"value", adInfo.revenue},
                                                      {"currency", std::string("USD")}});
    AdRevenueReport report;
    report.network = adInfo.networkName;
    report.mediation = MediationKind::Sandbox;
    report.revenue = adInfo.revenue;
    report.currency = "USD";
    report.extra = {{"ad_unit", adInfo.adUnitId}, {"ad_type", adInfo.format}};
    Attribution::of(world()).trackAdRevenue(report);
}

// These texts are the names used for by-name access, including the two load retries, so they must
// stay in step with invoke. "ResetBannerPos" and "ResetMediumBannerPos" lead to the Named forms,
// which take the anchor as text.
HH_REGISTER_COMPONENT(Ads_Manager) {
    c.field("retryAttempt", &Ads_Manager::retryAttempt)
        .field("bannerUnitId", &Ads_Manager::bannerUnitId)
        .field("banner2UnitId", &Ads_Manager::banner2UnitId)
        .field("mrecUnitId", &Ads_Manager::mrecUnitId)
        .field("interstitialUnitId", &Ads_Manager::interstitialUnitId)
        .field("rewardedUnitId", &Ads_Manager::rewardedUnitId)
        .field("appOpenUnitId", &Ads_Manager::appOpenUnitId)
        .field("_BannerPosition", &Ads_Manager::_BannerPosition)
        .field("_BannerPosition2", &Ads_Manager::_BannerPosition2)
        .field("_MRecPosition", &Ads_Manager::_MRecPosition)
        .field("isShowBanner", &Ads_Manager::isShowBanner)
        .field("hideBannerPanel", &Ads_Manager::hideBannerPanel)
        .field("isHideBanner", &Ads_Manager::isHideBanner)
        .field("BannerHideTime", &Ads_Manager::BannerHideTime)
        .field("HideTime", &Ads_Manager::HideTime)
        .method("ShowInterstitial", &Ads_Manager::ShowInterstitial)
        .method("IsInterstitialReady", &Ads_Manager::IsInterstitialReady)
        .method("ShowSmallBanner", &Ads_Manager::ShowSmallBanner)
        .method("HideSmallBanner", &Ads_Manager::HideSmallBanner)
        .method("ShowBanner2", &Ads_Manager::ShowBanner2)
        .method("HideBanner2", &Ads_Manager::HideBanner2)
        .method("ShowMediumBanner", &Ads_Manager::ShowMediumBanner)
        .method("HideMediumBanner", &Ads_Manager::HideMediumBanner)
        .method("ResetBannerPos", &Ads_Manager::ResetBannerPosNamed)
        .method("ResetMediumBannerPos", &Ads_Manager::ResetMediumBannerPosNamed)
        .method("HideBannerForTime", &Ads_Manager::HideBannerForTime)
        .method("ShowBannerForTime", &Ads_Manager::ShowBannerForTime)
        .method("ShowAppOpen", &Ads_Manager::ShowAppOpen)
        .method("LoadInterstitial", &Ads_Manager::LoadInterstitial)
        .method("LoadRewardedAd", &Ads_Manager::LoadRewardedAd)
        .method("LoadAppOpen", &Ads_Manager::LoadAppOpen)
        .method("isDealayCompleteForAppOpenAds", &Ads_Manager::isDealayCompleteForAppOpenAds)
        .method("setTime1ForAds", &Ads_Manager::setTime1ForAds);
}

}  // namespace hh::game
