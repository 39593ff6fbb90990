/*
 * Draws the sandbox network's test advertisements over the game and turns pointer presses on them
 * into closes and clicks. The overlay holds no advertisement state: draw() and pointer() ask the
 * network afresh on each call, and without a sandbox network neither does anything visible. draw()
 * also stores the screen size, and pointer() tests presses against the button rectangles computed
 * from it, so that hits match what was last drawn. The button pressed last is shared the other
 * way: pointer() sets it and draw() shades that button.
 */
#include "platform/desktop/AdOverlay.h"

#include "platform/core/World.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/TextDrawer.h"
#include "platform/services/SandboxAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hh {

namespace {

// One layout unit is a 720th of the shorter side, so both orientations scale alike: 1280x720 gives
// 1, 1080x1920 gives 1.5.
float unitOf(const Vec2& screen) { return std::min(screen.x, screen.y) / 720.0f; }

// Text sizes are rounded and never go below 8 pixels: on a 240-pixel side a size of 20 units comes
// to 6.67, then 7, and is raised to 8.
int px(float v) { return std::max(8, static_cast<int>(std::lround(v))); }

const char* formatTitle(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded video";
        case AdFormat::AppOpen: return "App open";
        case AdFormat::Banner: return "Banner";
        case AdFormat::MRec: return "Medium rectangle";
    }
    // Reached by a value outside the cases. It has to be a real string, since draw() builds a
    // std::string from the result.
    return "";
}

}  // namespace

// Null both when no AdSdk was provided and when the one provided is of another kind, because
// dynamic_cast passes null through. Callers need just the one check.
SandboxAdNetwork* AdOverlay::network() const {
    // Only a network the host set up: looking it up must not make one.
    return dynamic_cast<SandboxAdNetwork*>(world_.service<AdSdk>());
}

UiRect AdOverlay::closeButton(const Vec2& screen) {
    float u = unitOf(screen), s = 64 * u;
    return {screen.x - s - 24 * u, 24 * u, s, s};
}

UiRect AdOverlay::learnMoreButton(const Vec2& screen) {
    float u = unitOf(screen), w = 300 * u, h = 72 * u;
    return {(screen.x - w) * 0.5f, screen.y - h - 70 * u, w, h};
}

// At 1280x720 a banner of no given width is 480x75 pixels and the medium rectangle 450x375. The
// width applies to banners alone, and the result is cut to the screen's width before the anchor
// positions are worked out from it.
UiRect AdOverlay::bannerRect(const Vec2& screen, bool mrec, int anchor, float width) {
    float u = unitOf(screen) * 1.5f;  // density-independent sizes, as phones measure them
    float w = (mrec ? 300 : (width > 0 ? width : 320)) * u, h = (mrec ? 250 : 50) * u;
    w = std::min(w, screen.x);
    float left = 0, centreX = (screen.x - w) * 0.5f, right = screen.x - w;
    float top = 0, middle = (screen.y - h) * 0.5f, bottom = screen.y - h;
    switch (static_cast<AdAnchor>(anchor)) {
        case AdAnchor::TopLeft: return {left, top, w, h};
        case AdAnchor::TopCenter: return {centreX, top, w, h};
        case AdAnchor::TopRight: return {right, top, w, h};
        case AdAnchor::Centered: return {centreX, middle, w, h};
        case AdAnchor::CenterLeft: return {left, middle, w, h};
        case AdAnchor::CenterRight: return {right, middle, w, h};
        case AdAnchor::BottomLeft: return {left, bottom, w, h};
        case AdAnchor::BottomCenter: return {centreX, bottom, w, h};
        case AdAnchor::BottomRight: return {right, bottom, w, h};
    }
    // An anchor number outside the enumeration lands at the bottom centre.
    return {centreX, bottom, w, h};
}

void AdOverlay::draw(Painter& p, TextDrawer& text, const Vec2& screen) {
    // Stored before the network check, so that pointer() has the current size even if an
    // advertisement comes up before the next draw.
    screen_ = screen;
    SandboxAdNetwork* net = network();
    if (!net) return;
    float u = unitOf(screen);
    const Color ink{0.1f, 0.1f, 0.12f, 1}, paper{0.98f, 0.97f, 0.93f, 1}, accent{0.16f, 0.45f, 0.85f, 1};

    // Banners and the medium rectangle, in the order the game made them.
    std::set<std::string> seen;
    for (const auto& call : net->calls()) {
        // The name is tested before the insert, so other calls for a unit do not mark it as seen.
        // A unit created twice is drawn once, at its first place in the order.
        if ((call.what != "createBanner" && call.what != "createMRec") || !seen.insert(call.unit).second) continue;
        const auto* view = net->bannerView(call.unit);
        if (!view || !net->bannerOnScreen(call.unit)) continue;
        bool mrec = view->format == AdFormat::MRec;
        UiRect r = bannerRect(screen, mrec, static_cast<int>(view->anchor), view->width);
        p.rect(r.x, r.y, r.width, r.height, paper);
        p.rect(r.x, r.y, r.width, 2 * u, accent);
        p.rect(r.x, r.y + r.height - 2 * u, r.width, 2 * u, accent);
        text.drawText(p, std::string("Test ad: ") + formatTitle(view->format), px(mrec ? 26 * u : 20 * u), ink, r,
                      TextAnchor::MiddleCenter);
    }

    const auto& shown = net->fullscreen();
    if (!shown) return;
    // Opaque and drawn after the banners, so it hides them along with the game.
    p.rect(0, 0, screen.x, screen.y, {0.07f, 0.08f, 0.12f, 1});
    UiRect card{screen.x * 0.1f, screen.y * 0.16f, screen.x * 0.8f, screen.y * 0.5f};
    p.rect(card.x, card.y, card.width, card.height, paper);
    p.rect(card.x, card.y, card.width, 10 * u, accent);
    text.drawText(p, "Test advertisement", px(44 * u), ink, {card.x, card.y + 30 * u, card.width, 60 * u},
                  TextAnchor::MiddleCenter);
    text.drawText(p, std::string(formatTitle(shown->format)) + "  \xc2\xb7  " + shown->unit, px(24 * u),
                  {0.3f, 0.3f, 0.35f, 1}, {card.x, card.y + 100 * u, card.width, 40 * u}, TextAnchor::MiddleCenter);

    std::string line = "Close it to go back to the game";
    if (shown->format == AdFormat::Rewarded) {
        float watch = net->placement(AdFormat::Rewarded).watchSeconds;
        // With 5 seconds to watch, shown at 10 and the network's clock at 12.4, 2.6 are left: the
        // text says 3 s and the bar is 0.48 full. Rounding up keeps the text from saying 0 s
        // before the reward is due.
        double left = watch - (net->networkTime() - shown->shownAt);
        line = left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                        : "Reward earned: close the video to collect it";
        // The countdown as a bar across the card.
        float done = watch > 0 ? std::clamp(static_cast<float>(1.0 - left / watch), 0.0f, 1.0f) : 1.0f;
        UiRect bar{card.x + 40 * u, card.y + card.height - 60 * u, card.width - 80 * u, 16 * u};
        p.rect(bar.x, bar.y, bar.width, bar.height, {0.85f, 0.85f, 0.85f, 1});
        p.rect(bar.x, bar.y, bar.width * done, bar.height, {0.2f, 0.7f, 0.3f, 1});
    }
    text.drawText(p, line, px(30 * u), ink, {card.x, card.y + 170 * u, card.width, 60 * u}, TextAnchor::MiddleCenter);

    UiRect c = closeButton(screen);
    // Moves leave pressed_ alone, so the button stays shaded until the release even when the
    // pointer slides off it.
    p.disc(c.center(), c.width * 0.5f, pressed_ == 1 ? Color{0.6f, 0.6f, 0.6f, 1} : Color{0.9f, 0.9f, 0.9f, 1});
    text.drawText(p, "\xc3\x97", px(44 * u), ink, c, TextAnchor::MiddleCenter, false);
    UiRect m = learnMoreButton(screen);
    p.rect(m.x, m.y, m.width, m.height, pressed_ == 2 ? Color{0.1f, 0.3f, 0.6f, 1} : accent);
    text.drawText(p, "Learn more", px(28 * u), colors::white, m, TextAnchor::MiddleCenter, false);
}

bool AdOverlay::covering() const {
    SandboxAdNetwork* net = network();
    return net && net->fullscreen().has_value();
}

bool AdOverlay::pointer(const Vec2& at, int phase) {
    SandboxAdNetwork* net = network();
    if (!net || !net->fullscreen()) {
        // Forgets a press left over from an advertisement that has gone, so that a release over a
        // later one cannot act on it.
        pressed_ = 0;
        return false;
    }
    if (phase == 0) {
        pressed_ = closeButton(screen_).contains(at) ? 1 : learnMoreButton(screen_).contains(at) ? 2 : 3;
    } else if (phase == 2) {
        // A button acts when it is released over itself.
        if (pressed_ == 1 && closeButton(screen_).contains(at)) net->closeFullscreen();
        if (pressed_ == 2 && learnMoreButton(screen_).contains(at)) net->clickFullscreen();
        pressed_ = 0;
    }
    // Still true for the release that has just closed the advertisement, so that release does not
    // fall through to the game.
    return true;
}

}  // namespace hh
