#pragma once
// The local advertising SDK: a sandbox ad network that fills, fails and "watches" its
// advertisements as its settings say (the "sandbox" block of settings.json, changed at
// run time by the scenario runner and tests through the control side below).
//
// Timing: every answer of the network (initialisation, a load, the display of an
// advertisement and what the pretend user then does) is due after a delay in unscaled
// (real) seconds and is delivered in the frame's first hook, before the frame steps, so
// handlers run on the main loop during a frame. The game's time scale does not stop
// the network, as a real SDK's network calls and an advertisement on screen do not
// stop when the game pauses. An answer is delivered at the earliest in the frame after
// the call that caused it.
//
// A load answers, in this order of precedence: no network (when the world's network is
// not reachable at answer time), the next queued load failure, no fill, or loaded.
// A watched advertisement is displayed (with its impression's revenue) at once and
// closed watchSeconds later; a rewarded video pays just before it closes.

#include "platform/services/AdSdk.h"
#include "platform/services/Settings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class SandboxAdNetwork final : public AdSdk {
public:
    SandboxAdNetwork(World& world, SandboxSettings settings);

    void setHasUserConsent(bool consent) override;
    void setSdkKey(const std::string& key) override;
    void initializeSdk() override;
    bool isInitialized() const override { return initialized_; }

    void createBanner(const std::string& unit, AdAnchor anchor) override;
    void setBannerWidth(const std::string& unit, float width) override;
    void showBanner(const std::string& unit) override;
    void hideBanner(const std::string& unit) override;
    void updateBannerPosition(const std::string& unit, AdAnchor anchor) override;
    void createMRec(const std::string& unit, AdAnchor anchor) override;
    void showMRec(const std::string& unit) override;
    void hideMRec(const std::string& unit) override;
    void updateMRecPosition(const std::string& unit, AdAnchor anchor) override;

    void loadInterstitial(const std::string& unit) override { load(unit, AdFormat::Interstitial, "loadInterstitial"); }
    bool isInterstitialReady(const std::string& unit) const override { return ready(unit, AdFormat::Interstitial); }
    void showInterstitial(const std::string& unit) override { show(unit, AdFormat::Interstitial, "showInterstitial"); }
    void loadRewardedAd(const std::string& unit) override { load(unit, AdFormat::Rewarded, "loadRewardedAd"); }
    bool isRewardedAdReady(const std::string& unit) const override { return ready(unit, AdFormat::Rewarded); }
    void showRewardedAd(const std::string& unit) override { show(unit, AdFormat::Rewarded, "showRewardedAd"); }
    void loadAppOpenAd(const std::string& unit) override { load(unit, AdFormat::AppOpen, "loadAppOpenAd"); }
    bool isAppOpenAdReady(const std::string& unit) const override { return ready(unit, AdFormat::AppOpen); }
    void showAppOpenAd(const std::string& unit) override { show(unit, AdFormat::AppOpen, "showAppOpenAd"); }

    void beginFrame(World&) override;  // delivers the answers that are due

    // Control side: settings, the scenario runner, tests. Changes apply to the answers
    // given from then on (a load answers with the behaviour in force at answer time).
    SandboxPlacement& placement(AdFormat f) { return settings_.placement(f); }
    void setFill(AdFormat f, bool fill) { placement(f).fill = fill; }
    void setLoadDelay(AdFormat f, float seconds) { placement(f).loadDelay = seconds < 0 ? 0 : seconds; }
    void queueLoadFailures(AdFormat f, int count, AdError error = {-1, "sandbox: queued load failure"});
    void setDisplayFailure(AdFormat f, bool fails) { placement(f).displayFails = fails; }
    void setUser(AdFormat f, SandboxUser user) { placement(f).user = user; }
    void setRevenue(AdFormat f, double usd) { placement(f).revenue = usd < 0 ? 0 : usd; }
    void setNetworkName(AdFormat f, std::string name) { placement(f).network = std::move(name); }
    void setSdkInitDelay(float seconds) { settings_.sdkInitDelay = seconds < 0 ? 0 : seconds; }

    // What is on screen, for the desktop client's test advertisement.
    struct ShownAd {
        std::string unit;
        AdFormat format;
        double shownAt;  // network clock (unscaled seconds)
    };
    const std::optional<ShownAd>& fullscreen() const { return fullscreen_; }
    void closeFullscreen();  // the close button: a rewarded video watched for watchSeconds pays first
    void clickFullscreen();
    // Told of each press of the close (false) and the learn-more (true) button: how a
    // recording keeps them.
    std::function<void(bool clicked)> userWatch;

    struct BannerView {
        AdFormat format;  // Banner or MRec
        AdAnchor anchor;
        float width = 0;
        bool loaded = false;
        bool visible = false;  // shown by the game (drawn once loaded)
    };
    const BannerView* bannerView(const std::string& unit) const;  // null when never created
    bool bannerOnScreen(const std::string& unit) const;            // created, loaded and shown

    // Every call the game made, in order.
    struct Call {
        std::string what;  // the method: "loadInterstitial", "showBanner" ...
        std::string unit;
        double gameTime;      // the world's scaled time
        double networkTime;   // this network's unscaled clock
    };
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<double> callTimes(std::string_view what) const;  // game times of that method's calls
    int impressions(AdFormat f) const { return impressions_[static_cast<size_t>(f)]; }  // advertisements that went on screen
    bool hasUserConsent() const { return consent_; }
    bool hasSdkKey() const { return !key_.empty(); }
    double networkTime() const { return now_; }

    static SandboxAdNetwork* of(World& w);  // the world's SDK when it is a sandbox

private:
    struct Unit {
        AdFormat format;
        enum class State { Idle, Loading, Ready } state = State::Idle;
    };
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> fire;
    };

    void record(std::string_view what, const std::string& unit);
    void later(double delay, std::function<void()> fire);
    AdInfo info(const std::string& unit, AdFormat f) const;
    std::optional<AdError> loadOutcome(AdFormat f);
    FullscreenAdEvents& events(AdFormat f);
    BannerAdEvents& bannerEvents(AdFormat f) { return f == AdFormat::MRec ? mrec : banner; }

    void load(const std::string& unit, AdFormat f, std::string_view what);
    bool ready(const std::string& unit, AdFormat f) const;
    void show(const std::string& unit, AdFormat f, std::string_view what);
    void finishShow(std::uint64_t token, bool rewardFirst);

    void createView(const std::string& unit, AdFormat f, AdAnchor anchor, std::string_view what);
    void loadView(const std::string& unit);
    void setVisible(const std::string& unit, AdFormat f, bool visible, std::string_view what);
    void moveView(const std::string& unit, AdFormat f, AdAnchor anchor, std::string_view what);
    void impression(const std::string& unit, AdFormat f);

    World& world_;
    SandboxSettings settings_;
    std::string key_;  // never logged
    bool consent_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    double now_ = 0;
    std::uint64_t order_ = 0;
    std::uint64_t showToken_ = 0;
    std::vector<Pending> pending_;
    std::map<std::string, Unit, std::less<>> units_;
    std::map<std::string, BannerView, std::less<>> views_;
    std::optional<ShownAd> fullscreen_;
    std::vector<Call> calls_;
    int impressions_[5] = {0, 0, 0, 0, 0};
};

}  // namespace hh
