/*
 * Draws two things over the game from the characters' debug states: a banner warning the player,
 * and a debugging view of the navigation mesh, senses, path and timers. draw() fetches the states
 * once a frame and serves the banner first, which needs no camera; the debugging view follows only
 * when it is switched on and a camera is active. World points go through the projector to pixels
 * and end up as thin quads. Between frames the overlay keeps a copy of the mesh triangles and, by
 * character name, the time at which the current mode was first seen.
 */
#include "platform/desktop/AiOverlay.h"

#include "platform/core/World.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/TextDrawer.h"
#include "platform/nav/Navigation.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace hh {

namespace {

constexpr float kPi = 3.14159265f;

const Color kMesh{0.2f, 0.5f, 1.0f, 0.25f};
const Color kBand{1.0f, 0.85f, 0.2f, 0.8f};
const Color kHearing{0.4f, 0.9f, 1.0f, 0.7f};
const Color kReaches{0.2f, 1.0f, 0.3f, 0.9f};
const Color kBlocked{1.0f, 0.25f, 0.2f, 0.9f};
const Color kNoticed{1.0f, 0.5f, 0.0f, 1.0f};
const Color kPath{0.9f, 0.3f, 1.0f, 0.9f};
const Color kPanel{0, 0, 0, 0.6f};
constexpr float kPanelLine = 20;  // pixels a line of the panel's 16-pixel text takes

// World points to screen pixels through the active camera.
struct Projector {
    Camera* camera = nullptr;
    Vec2 screen;
    std::optional<Vec2> operator()(const Vec3& p) const {
        // Viewport heights grow upwards and pixel rows downwards, hence the flip: (0.25, 0.75) on
        // 1280x720 becomes pixel (320, 180). A point the camera cannot project gives an empty
        // result, which callers must test.
        auto v = camera->worldToViewport(p, screen.x / screen.y);
        if (!v) return std::nullopt;
        return Vec2{v->x * screen.x, (1 - v->y) * screen.y};
    }
};

void line(Painter& p, const Vec2& a, const Vec2& b, float width, const Color& c) {
    Vec2 d = b - a;
    const float len = std::hypot(d.x, d.y);
    // Too short a line has no direction and would divide by nearly zero; a huge one comes from a
    // point projected far off the screen.
    if (len < 1e-3f || len > 1e5f) return;
    // The normal scaled to half the width: from (0, 0) to (10, 0) at width 2 it is (0, 1), so the
    // quad spans one pixel to either side.
    const Vec2 n = Vec2(-d.y, d.x) / len * (width * 0.5f);
    const Vec2 corners[4] = {a + n, b + n, b - n, a - n};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    p.quad(corners, uvs, c);
}

void line3(Painter& p, const Projector& to, const Vec3& a, const Vec3& b, float width, const Color& c) {
    // Split long lines so that a part behind the camera does not hide the rest.
    const int parts = std::clamp(static_cast<int>(glm::distance(a, b) / 1.0f), 1, 32);
    for (int i = 0; i < parts; ++i) {
        auto pa = to(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(parts)));
        auto pb = to(glm::mix(a, b, static_cast<float>(i + 1) / static_cast<float>(parts)));
        if (pa && pb) line(p, *pa, *pb, width, c);
    }
}

// The flat direction at yaw degrees from forward.
Vec3 turned(const Vec3& forward, float degrees) {
    Vec3 f{forward.x, 0, forward.z};
    // Looking straight up or down leaves nothing flat to normalise, so +z stands in.
    if (glm::length(f) < 1e-5f) f = {0, 0, 1};
    f = glm::normalize(f);
    const float r = degrees * kPi / 180.0f;
    // Positive angles turn +z towards +x: forward (0, 0, 1) at 90 degrees gives (1, 0, 0). The
    // result has length 1, so callers scale it by a distance directly.
    return {f.x * std::cos(r) + f.z * std::sin(r), 0, -f.x * std::sin(r) + f.z * std::cos(r)};
}

void circle3(Painter& p, const Projector& to, const Vec3& centre, float radius, const Color& c) {
    constexpr int kSegments = 48;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / kSegments, a1 = 2 * kPi * static_cast<float>(i + 1) / kSegments;
        line3(p, to, centre + Vec3(std::cos(a0), 0, std::sin(a0)) * radius, centre + Vec3(std::cos(a1), 0, std::sin(a1)) * radius,
              2, c);
    }
}

std::string secondsText(float s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f s", static_cast<double>(s));
    return b;
}

// Tenths under ten seconds, whole seconds above: "3.2 s", "84 s".
std::string leftText(float s) {
    char b[32];
    // The limit is 9.95 rather than 10 because one decimal would round anything from there up to
    // "10.0 s"; 9.96 prints as "10 s".
    std::snprintf(b, sizeof b, s < 9.95f ? "%.1f s" : "%.0f s", static_cast<double>(s));
    return b;
}

}  // namespace

std::string AiOverlay::countdownText(const CharacterDebugState::Countdown& c) {
    // A countdown to a beginning reads "name in 3.2 s", one to an end "name 3.2 s left".
    return c.starts ? c.name + " in " + leftText(c.left) : c.name + " " + leftText(c.left) + " left";
}

// Lines are parted by newlines with none at the end, which drawCharacter() relies on when it
// counts them to size the panel.
std::string AiOverlay::panelText(const CharacterDebugState& s, double modeSeconds) {
    std::string lines = s.name + ": " + s.mode + " for " + secondsText(static_cast<float>(modeSeconds));
    lines += "\nsearch state " + std::to_string(s.searchState) + ", catch state " + std::to_string(s.catchState);
    char hearing[32];
    std::snprintf(hearing, sizeof hearing, "%.1f m", static_cast<double>(s.hearingRadius));
    lines += "\nsees " + std::string(s.seesPlayer ? "yes" : "no") + ", ray " + (s.sightReaches ? "reaches" : "blocked") +
             ", hearing " + hearing;
    for (auto& c : s.countdowns) lines += "\n" + countdownText(c);
    // The lengths, three to a line so that the panel stays narrow.
    for (std::size_t i = 0; i < s.timers.size(); ++i)
        lines += (i % 3 ? ", " : "\n") + s.timers[i].first + " " + secondsText(s.timers[i].second);
    return lines;
}

// The order of the tests decides: a character that sees the player while searching gives "She sees
// you". Hearing only changes the wording within the three searching modes and gives no warning by
// itself. Empty means no banner.
std::string AiOverlay::warningFor(const CharacterDebugState& s) {
    // Once she has him the catch view shows it; a banner would only cover the view.
    if (s.mode == "catch") return {};
    if (s.seesPlayer || s.mode == "chase") return "She sees you";
    if (s.mode == "search" || s.mode == "lost sight" || s.mode == "waiting at a hiding place")
        return s.heardPlayer ? "She heard you" : "She is searching";
    return {};
}

bool AiOverlay::fairWarningOn(bool touch) const {
    Store* store = world_.service<Store>();
    // Until a choice is stored, the warning is on for pointer play and off for touch.
    if (!store || !store->hasKey(kFairWarningKey)) return !touch;
    return store->getInt(kFairWarningKey, 1) != 0;
}

void AiOverlay::toggleFairWarning(bool touch) {
    // Flips the value in effect, default included, so the first toggle on touch stores 1 and
    // elsewhere 0. From then on the stored choice holds for both.
    Store::of(world_).setInt(kFairWarningKey, fairWarningOn(touch) ? 0 : 1);
}

void AiOverlay::draw(Painter& p, TextDrawer& text, const Vec2& screen, bool touch) {
    // While the game's time stands still (the pause panel, the fail panel) nothing she does
    // can reach the player, and a warning would lie over the panel's title.
    const bool warn = fairWarningOn(touch) && world_.time().timeScale() > 0;
    if (!shown && !warn) return;
    auto states = characterDebugStates(world_, shown);
    if (warn) {
        for (auto& s : states) {
            const std::string w = warningFor(s);
            if (w.empty()) continue;
            const UiRect r{screen.x * 0.5f - 160, 124, 320, 40};  // under the quest line and its messages
            p.rect(r.x, r.y, r.width, r.height, Color{0.35f, 0, 0, 0.7f});
            text.drawText(p, w, 24, Color{1, 0.9f, 0.8f, 1}, r, TextAnchor::MiddleCenter, false);
            // One banner at most, from the first character with something to warn of, as they
            // would all use the same rectangle.
            break;
        }
    }
    if (!shown) return;
    Camera* camera = Camera::active(world_);
    // drawCharacter() uses the active camera without a test of its own and depends on this return.
    if (!camera) return;
    Projector to{camera, screen};
    NavMeshWorld& nav = NavMeshWorld::of(world_);
    // The triangles are fetched again only when the polygon count changes, which spares a copy
    // every frame. The flag forces the first fetch whatever the count is.
    if (!meshRead_ || static_cast<std::size_t>(nav.polygonCount()) != meshPolygons_) {
        mesh_ = nav.debugTriangles();
        meshPolygons_ = static_cast<std::size_t>(nav.polygonCount());
        meshRead_ = true;
    }
    // Every three points make a triangle, and an incomplete tail is skipped: of 7 points the last
    // is left out. The remainder by 3 joins the third corner back to the first.
    for (std::size_t i = 0; i + 2 < mesh_.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            auto a = to(mesh_[i + static_cast<std::size_t>(k)] + Vec3(0, 0.03f, 0));
            auto b = to(mesh_[i + static_cast<std::size_t>((k + 1) % 3)] + Vec3(0, 0.03f, 0));
            if (a && b) line(p, *a, *b, 1, kMesh);
        }
    float y = 170;  // under the play controls at the top left
    // Panels stack by their returned heights: after one of 92 pixels at 170, the next starts at
    // 272.
    for (auto& s : states) y += drawCharacter(p, text, screen, s, y) + 10;
}

float AiOverlay::drawCharacter(Painter& p, TextDrawer& text, const Vec2& screen, const CharacterDebugState& s, float y) {
    Camera* camera = Camera::active(world_);
    Projector to{camera, screen};
    // The sight band: its bounds on both sides out to seeDistance, and the arc between.
    const Vec3 eye = s.eye;
    for (float bound : {s.fov.x, s.fov.y}) {
        // Bounds are degrees to each side of forward. At 0 or 180 the left and right lines would
        // coincide, so none is drawn.
        if (bound <= 0 || bound >= 180) continue;
        for (float side : {-1.0f, 1.0f}) line3(p, to, eye, eye + turned(s.forward, side * bound) * s.seeDistance, 2, kBand);
    }
    constexpr int kArc = 24;
    for (int i = 0; i < kArc; ++i) {
        // The arc runs from minus to plus the outer bound: with 60 degrees, 24 pieces of 5 degrees
        // each.
        const float a0 = -s.fov.y + 2 * s.fov.y * static_cast<float>(i) / kArc;
        const float a1 = -s.fov.y + 2 * s.fov.y * static_cast<float>(i + 1) / kArc;
        line3(p, to, eye + turned(s.forward, a0) * s.seeDistance, eye + turned(s.forward, a1) * s.seeDistance, 2, kBand);
    }
    const Vec3 feet{s.position.x, s.position.y - 0.85f, s.position.z};
    circle3(p, to, feet, s.hearingRadius, kHearing);
    const Vec3 toTarget = s.sightTarget - eye;
    // The ray stops at the sight distance: a target 12 away with a distance of 8 gets a line of 8.
    // The check below keeps a zero vector from being normalised.
    const float reach = std::min(glm::length(toTarget), s.seeDistance);
    if (glm::length(toTarget) > 1e-3f)
        line3(p, to, eye, eye + glm::normalize(toTarget) * reach, 2, s.sightReaches ? kReaches : kBlocked);
    if (s.lastNoticed) {
        const Vec3 n = *s.lastNoticed;
        line3(p, to, n + Vec3(-0.3f, 0.05f, -0.3f), n + Vec3(0.3f, 0.05f, 0.3f), 3, kNoticed);
        line3(p, to, n + Vec3(-0.3f, 0.05f, 0.3f), n + Vec3(0.3f, 0.05f, -0.3f), 3, kNoticed);
    }
    // Adding to i instead of subtracting from the unsigned size keeps an empty path from wrapping
    // round; a single point draws nothing.
    for (std::size_t i = 0; i + 1 < s.path.size(); ++i)
        line3(p, to, s.path[i] + Vec3(0, 0.1f, 0), s.path[i + 1] + Vec3(0, 0.1f, 0), 3, kPath);

    // The panel: mode, how long it has lasted, the running timers, the timers' lengths.
    auto& clock = modes_[s.name];
    const double now = world_.time().preciseTime();
    // A name met for the first time has an empty entry, so its clock starts here too. The duration
    // therefore counts from the first frame this panel drew the mode.
    if (clock.mode != s.mode) clock = {s.mode, now};
    const std::string lines = panelText(s, now - clock.since);
    // Twelve pixels are the 6-pixel margins above and below the text: four newlines mean five
    // lines and a height of 112.
    const float height = 12 + kPanelLine * static_cast<float>(1 + std::count(lines.begin(), lines.end(), '\n'));
    const UiRect r{12, y, 460, height};
    p.rect(r.x, r.y, r.width, r.height, kPanel);
    text.drawText(p, lines, 16, Color{1, 1, 1, 1}, UiRect{r.x + 8, r.y + 6, r.width - 16, r.height - 12}, TextAnchor::UpperLeft,
                  false);
    return height;
}

}  // namespace hh
