/*
 * Simulates an advertising SDK in memory: calls from the game are recorded, checked against the
 * current state and answered later through event signals. The answers wait in one queue, timed by
 * a clock that adds up unscaled frame time, and the per-frame hook runs those that are due.
 * Initialisation has to be answered first, because loads and view creation are refused before
 * that. Full-screen units go from idle through loading to ready and back to idle when shown, one
 * on screen at a time, while banner views stay once created and are only shown, hidden or moved.
 */
#include "platform/services/SandboxAdNetwork.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace hh {

namespace {
constexpr const char* kLog = "ads";
constexpr double kBannerRetrySeconds = 30;  // a banner that failed to load tries again by itself
const AdError kNoNetwork{-1009, "sandbox: no network"};
constexpr int kNoFillCode = 204;
const AdError kDisplayFailed{-23, "sandbox: display failed"};
}  // namespace

SandboxAdNetwork::SandboxAdNetwork(World& world, SandboxSettings settings)
    : world_(world), settings_(std::move(settings)) {}

// Null when the world's SDK is another implementation. When the world has none yet, AdSdk::of
// makes a sandbox first, so the cast then succeeds.
SandboxAdNetwork* SandboxAdNetwork::of(World& w) { return dynamic_cast<SandboxAdNetwork*>(&AdSdk::of(w)); }

AdSdk& AdSdk::of(World& w) {
    if (auto* s = w.service<AdSdk>()) return *s;
    return w.provide<AdSdk>(std::make_unique<SandboxAdNetwork>(w, ServiceSettings::of(w).sandbox));
}

// Callers record before they check anything, so refused and ignored calls appear in the list too.
void SandboxAdNetwork::record(std::string_view what, const std::string& unit) {
    calls_.push_back(Call{std::string(what), unit, world_.time().preciseTime(), now_});
}

// A negative delay counts as zero. The order number is unique and rising: it settles ties between
// equal due times in favour of the earlier request, and tells beginFrame which entries were added
// during its own delivery.
void SandboxAdNetwork::later(double delay, std::function<void()> fire) {
    pending_.push_back(Pending{now_ + std::max(0.0, delay), ++order_, std::move(fire)});
}

void SandboxAdNetwork::beginFrame(World& w) {
    now_ += w.time().unscaledDeltaTime();
    // Only what was pending before this delivery started: answers caused by handlers
    // wait for the next frame, so no chain of answers can spin inside one frame.
    const std::uint64_t last = order_;
    for (;;) {
        // Entries that existed at the start sort ahead of newer ones, then by due time, then by
        // order. With last at 7, order 5 due at 3.0 comes before order 8 due at 2.0, so a new
        // entry at the front means no old one is left.
        auto it = std::min_element(pending_.begin(), pending_.end(), [last](const Pending& a, const Pending& b) {
            bool ae = a.order <= last, be = b.order <= last;
            if (ae != be) return ae;
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // The small tolerance keeps rounding in the summed clock from holding an answer back one
        // more frame.
        if (it == pending_.end() || it->order > last || it->due > now_ + 1e-9) break;
        // The callback is moved out and its entry erased before it runs, since it may call
        // later(), which can reallocate pending_ and invalidate the iterator. For the same reason
        // the search starts afresh on each pass.
        auto fire = std::move(it->fire);
        pending_.erase(it);
        fire();
    }
}

std::vector<double> SandboxAdNetwork::callTimes(std::string_view what) const {
    std::vector<double> out;
    for (auto& c : calls_)
        if (c.what == what) out.push_back(c.gameTime);
    return out;
}

// The queue belongs to the format, not to a unit: whichever load of that format is answered next
// takes the front entry. A count of zero or less adds nothing.
void SandboxAdNetwork::queueLoadFailures(AdFormat f, int count, AdError error) {
    for (int i = 0; i < count; ++i) placement(f).loadFailures.push_back(error);
}

AdInfo SandboxAdNetwork::info(const std::string& unit, AdFormat f) const {
    const auto& p = settings_.placement(f);
    return AdInfo{unit, adFormatLabel(f), p.network, p.revenue};
}

// Not a pure query: it uses up one queued failure when it returns it. An answer given without a
// network leaves the queue untouched for later loads.
std::optional<AdError> SandboxAdNetwork::loadOutcome(AdFormat f) {
    auto& p = placement(f);
    if (!Network::of(world_).internetReachable()) return kNoNetwork;
    if (!p.loadFailures.empty()) {
        AdError e = p.loadFailures.front();
        p.loadFailures.pop_front();
        return e;
    }
    if (!p.fill) return AdError{kNoFillCode, "sandbox: no fill"};
    return std::nullopt;
}

FullscreenAdEvents& SandboxAdNetwork::events(AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded: return rewarded;
        case AdFormat::AppOpen: return appOpen;
        default: return interstitial;
    }
}

void SandboxAdNetwork::setHasUserConsent(bool consent) {
    record("setHasUserConsent", {});
    consent_ = consent;
}

void SandboxAdNetwork::setSdkKey(const std::string& key) {
    record("setSdkKey", {});
    key_ = key;
    logInfo(kLog, "sandbox: SDK key set");
}

void SandboxAdNetwork::initializeSdk() {
    record("initializeSdk", {});
    if (key_.empty()) {
        logError(kLog, "sandbox: initialisation without an SDK key refused");
        return;
    }
    if (initializing_) return;  // the pending answer serves this call too
    initializing_ = true;
    // Initialising again once initialised is answered without the delay, but still through the
    // queue, so the event never fires inside the call.
    later(initialized_ ? 0.0 : settings_.sdkInitDelay, [this] {
        initializing_ = false;
        // Both flags are settled before the event goes out, so a handler can start loading
        // straight away.
        initialized_ = true;
        logInfo(kLog, "sandbox: SDK initialised");
        sdkInitialized.emit(SdkConfiguration{true});
    });
}

void SandboxAdNetwork::load(const std::string& unit, AdFormat f, std::string_view what) {
    record(what, unit);
    if (!initialized_) {
        logWarn(kLog, "sandbox: {} of '{}' before the SDK is initialised: ignored", what, unit);
        return;
    }
    // The first load fixes a unit's format; try_emplace leaves an existing entry as it is, and a
    // later load under another format is refused below.
    auto [it, added] = units_.try_emplace(unit, Unit{f});
    Unit& u = it->second;
    if (u.format != f) {
        logError(kLog, "sandbox: {}: '{}' belongs to the {} format", what, unit, adFormatKey(u.format));
        return;
    }
    if (u.state != Unit::State::Idle) {
        logDebug(kLog, "sandbox: {} of '{}' while it is {}: ignored", what, unit,
                 u.state == Unit::State::Loading ? "loading" : "ready");
        return;
    }
    u.state = Unit::State::Loading;
    later(placement(f).loadDelay, [this, unit, f] {
        auto found = units_.find(unit);
        if (found == units_.end() || found->second.state != Unit::State::Loading) return;
        if (auto error = loadOutcome(f)) {
            // Back to idle before the event, so that a handler can ask for another load at once;
            // while still loading, that request would be ignored.
            found->second.state = Unit::State::Idle;
            logInfo(kLog, "sandbox: {} '{}' failed to load: {} {}", adFormatKey(f), unit, error->code, error->message);
            events(f).loadFailed.emit(unit, *error);
            return;
        }
        found->second.state = Unit::State::Ready;
        events(f).loaded.emit(unit, info(unit, f));
    });
}

bool SandboxAdNetwork::ready(const std::string& unit, AdFormat f) const {
    auto it = units_.find(unit);
    return it != units_.end() && it->second.format == f && it->second.state == Unit::State::Ready;
}

void SandboxAdNetwork::show(const std::string& unit, AdFormat f, std::string_view what) {
    record(what, unit);
    if (!ready(unit, f)) {
        logWarn(kLog, "sandbox: {} of '{}': nothing is ready", what, unit);
        return;
    }
    if (fullscreen_) {
        logWarn(kLog, "sandbox: {} of '{}' while '{}' is on screen: ignored", what, unit, fullscreen_->unit);
        return;
    }
    // The loaded advertisement is used up here, even if its display then fails, so the unit needs
    // a new load before it can be shown again.
    units_.find(unit)->second.state = Unit::State::Idle;
    const AdInfo ad = info(unit, f);
    const SandboxPlacement& p = placement(f);
    if (p.displayFails) {
        later(0, [this, unit, f, ad] { events(f).displayFailed.emit(unit, kDisplayFailed, ad); });
        return;
    }
    // Occupied from the call itself, not from the displayed event, so a second show in the same
    // frame is already refused.
    fullscreen_ = ShownAd{unit, f, now_};
    ++impressions_[static_cast<size_t>(f)];
    // Identifies this showing. Timed callbacks carry it, so one left over from an advertisement
    // that was closed sooner cannot act on its successor.
    const std::uint64_t token = ++showToken_;
    // Queued before the close below, so even with watchSeconds at 0 the displayed event comes
    // first by order number.
    later(0, [this, unit, f, ad] {
        events(f).displayed.emit(unit, ad);
        events(f).revenuePaid.emit(unit, ad);
    });
    switch (p.user) {
        case SandboxUser::Watch:
            later(p.watchSeconds, [this, token] { finishShow(token, true); });
            break;
        case SandboxUser::CloseEarly:
            // With closeEarlySeconds at 5 and watchSeconds at 30 it closes after 5 seconds; with
            // 40 and 30 it closes after 30. Neither pays a reward.
            later(std::min(p.closeEarlySeconds, p.watchSeconds), [this, token] { finishShow(token, false); });
            break;
        case SandboxUser::Click:
            // With watchSeconds at 30 the click comes at 15 and the close at 30, which still
            // counts as watched.
            later(p.watchSeconds / 2, [this, token] {
                if (token == showToken_) clickFullscreen();
            });
            later(p.watchSeconds, [this, token] { finishShow(token, true); });
            break;
        // Nothing is scheduled, so the advertisement stays until closeFullscreen is called.
        case SandboxUser::Manual: break;
    }
}

// Ends the advertisement on screen (when it is still the one of token): the reward
// first for a watched rewarded video, then the close.
void SandboxAdNetwork::finishShow(std::uint64_t token, bool rewardFirst) {
    if (!fullscreen_ || token != showToken_) return;
    const ShownAd shown = *fullscreen_;
    const AdInfo ad = info(shown.unit, shown.format);
    // The screen is freed and the token advanced before the events, so a handler can show the next
    // advertisement, and other closes queued for this one are dropped. The copy taken above keeps
    // the unit and format for the events.
    fullscreen_.reset();
    ++showToken_;
    if (rewardFirst && shown.format == AdFormat::Rewarded) rewarded.rewardReceived.emit(shown.unit, AdReward{"coins", 1}, ad);
    events(shown.format).hidden.emit(shown.unit, ad);
}

void SandboxAdNetwork::closeFullscreen() {
    if (!fullscreen_) return;
    if (userWatch) userWatch(false);
    // Judged when the button is pressed, not when the close is delivered. Shown at 10 with
    // watchSeconds at 30, a press at 40 counts as watched and one at 39 does not.
    const bool watched = now_ - fullscreen_->shownAt + 1e-9 >= placement(fullscreen_->format).watchSeconds;
    const std::uint64_t token = showToken_;
    // The advertisement remains on screen until this is delivered. A second press in between
    // queues another close, which finishShow ignores because the token has moved on.
    later(0, [this, token, watched] { finishShow(token, watched); });
}

void SandboxAdNetwork::clickFullscreen() {
    if (!fullscreen_) return;
    if (userWatch) userWatch(true);
    // Copied because the advertisement may already be closed when the click is delivered; the
    // click is reported all the same.
    const std::string unit = fullscreen_->unit;
    const AdFormat f = fullscreen_->format;
    later(0, [this, unit, f] { events(f).clicked.emit(unit, info(unit, f)); });
}

// Banners and the medium rectangle.

const SandboxAdNetwork::BannerView* SandboxAdNetwork::bannerView(const std::string& unit) const {
    auto it = views_.find(unit);
    return it == views_.end() ? nullptr : &it->second;
}

bool SandboxAdNetwork::bannerOnScreen(const std::string& unit) const {
    auto* v = bannerView(unit);
    return v && v->loaded && v->visible;
}

void SandboxAdNetwork::createBanner(const std::string& unit, AdAnchor anchor) {
    createView(unit, AdFormat::Banner, anchor, "createBanner");
}
void SandboxAdNetwork::createMRec(const std::string& unit, AdAnchor anchor) {
    createView(unit, AdFormat::MRec, anchor, "createMRec");
}
void SandboxAdNetwork::showBanner(const std::string& unit) { setVisible(unit, AdFormat::Banner, true, "showBanner"); }
void SandboxAdNetwork::hideBanner(const std::string& unit) { setVisible(unit, AdFormat::Banner, false, "hideBanner"); }
void SandboxAdNetwork::showMRec(const std::string& unit) { setVisible(unit, AdFormat::MRec, true, "showMRec"); }
void SandboxAdNetwork::hideMRec(const std::string& unit) { setVisible(unit, AdFormat::MRec, false, "hideMRec"); }
void SandboxAdNetwork::updateBannerPosition(const std::string& unit, AdAnchor anchor) {
    moveView(unit, AdFormat::Banner, anchor, "updateBannerPosition");
}
void SandboxAdNetwork::updateMRecPosition(const std::string& unit, AdAnchor anchor) {
    moveView(unit, AdFormat::MRec, anchor, "updateMRecPosition");
}

void SandboxAdNetwork::setBannerWidth(const std::string& unit, float width) {
    record("setBannerWidth", unit);
    auto it = views_.find(unit);
    if (it == views_.end() || it->second.format != AdFormat::Banner) {
        logWarn(kLog, "sandbox: setBannerWidth of '{}', which is no banner", unit);
        return;
    }
    it->second.width = width;
}

void SandboxAdNetwork::createView(const std::string& unit, AdFormat f, AdAnchor anchor, std::string_view what) {
    record(what, unit);
    if (!initialized_) {
        logWarn(kLog, "sandbox: {} of '{}' before the SDK is initialised: ignored", what, unit);
        return;
    }
    // A repeated create starts no second load. It only moves the existing view, and only when the
    // format matches.
    if (auto it = views_.find(unit); it != views_.end()) {
        if (it->second.format == f) it->second.anchor = anchor;
        logWarn(kLog, "sandbox: {}: '{}' exists already", what, unit);
        return;
    }
    // The view starts hidden and unloaded. Loading begins without waiting for a show call.
    views_.emplace(unit, BannerView{f, anchor, f == AdFormat::MRec ? 300.0f : 320.0f, false, false});
    later(placement(f).loadDelay, [this, unit] { loadView(unit); });
}

void SandboxAdNetwork::loadView(const std::string& unit) {
    auto it = views_.find(unit);
    if (it == views_.end() || it->second.loaded) return;
    const AdFormat f = it->second.format;
    if (auto error = loadOutcome(f)) {
        bannerEvents(f).loadFailed.emit(unit, *error);
        // Retries go on at this interval until a load succeeds, whether or not the view is
        // visible.
        later(kBannerRetrySeconds, [this, unit] { loadView(unit); });
        return;
    }
    it->second.loaded = true;
    bannerEvents(f).loaded.emit(unit, info(unit, f));
    if (it->second.visible) impression(unit, f);
}

void SandboxAdNetwork::setVisible(const std::string& unit, AdFormat f, bool visible, std::string_view what) {
    record(what, unit);
    auto it = views_.find(unit);
    if (it == views_.end() || it->second.format != f) {
        logWarn(kLog, "sandbox: {} of '{}', which was never created", what, unit);
        return;
    }
    const bool was = it->second.visible;
    it->second.visible = visible;
    // Only a change from hidden to visible counts, so repeated show calls add nothing, while
    // hiding and showing again adds an impression. A view still loading is left to loadView.
    if (visible && !was && it->second.loaded) impression(unit, f);
}

void SandboxAdNetwork::moveView(const std::string& unit, AdFormat f, AdAnchor anchor, std::string_view what) {
    record(what, unit);
    auto it = views_.find(unit);
    if (it == views_.end() || it->second.format != f) {
        logWarn(kLog, "sandbox: {} of '{}', which was never created", what, unit);
        return;
    }
    it->second.anchor = anchor;
}

// The count rises at once, while the revenue event waits in the queue with the network name and
// revenue as they stood at this moment.
void SandboxAdNetwork::impression(const std::string& unit, AdFormat f) {
    ++impressions_[static_cast<size_t>(f)];
    const AdInfo ad = info(unit, f);
    later(0, [this, unit, f, ad] { bannerEvents(f).revenuePaid.emit(unit, ad); });
}

}  // namespace hh
