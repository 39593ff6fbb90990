#pragma once
// Local to the desktop client: how the sandbox ad network looks on the desktop. A
// full-screen test advertisement (interstitial, rewarded video with its countdown to
// the reward, app-open) covers the game with a close button and a "Learn more" button
// and takes every press while it shows; banners and the medium rectangle are drawn at
// their anchors once loaded and shown. Nothing is drawn for other ad backends.

#include "platform/core/Math.h"
#include "platform/ui/UiTypes.h"

namespace hh {

class Painter;
class SandboxAdNetwork;
class TextDrawer;
class World;

class AdOverlay {
public:
    explicit AdOverlay(World& world) : world_(world) {}

    void draw(Painter& p, TextDrawer& text, const Vec2& screen);
    // A press (phase 0), move (1) or release (2) of the pointer: true when the
    // advertisement on screen took it.
    bool pointer(const Vec2& at, int phase);
    bool covering() const;  // a full-screen advertisement is up

    // Where the buttons of the full-screen advertisement are on a screen of this size.
    static UiRect closeButton(const Vec2& screen);
    static UiRect learnMoreButton(const Vec2& screen);
    static UiRect bannerRect(const Vec2& screen, bool mrec, int anchor, float width);

private:
    SandboxAdNetwork* network() const;

    World& world_;
    Vec2 screen_{1280, 720};
    int pressed_ = 0;  // 0 none, 1 close, 2 learn more, 3 elsewhere on the advertisement
};

}  // namespace hh
