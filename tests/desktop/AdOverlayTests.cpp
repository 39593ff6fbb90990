// The sandbox ad network's desktop look: full-screen test advertisements with their
// close button and the rewarded countdown, banners at their anchors.

#include "platform/desktop/AdOverlay.h"
#include "platform/input/Input.h"
#include "platform/services/SandboxAdNetwork.h"
#include "tests/desktop/DesktopFixture.h"

#include <SDL2/SDL.h>

namespace hh::test {
namespace {

// Puts a mouse event in SDL's queue, where it waits until a later frame reads it. The window is
// taken from the current GL context, so the client must be open first. Fractions of a pixel are
// cut off.
void press(Uint32 type, const Vec2& at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&e);
}

// Both events are queued before a frame runs, so callers must let frames pass before they look at
// the result.
void tap(const Vec2& at) {
    press(SDL_MOUSEBUTTONDOWN, at);
    press(SDL_MOUSEBUTTONUP, at);
}

class AdOverlayTest : public DesktopTest {
protected:
    // The settings must be complete before the network is built from them, and the handlers are
    // added before the SDK is initialised so that no event is missed. The key is set before
    // initializeSdk.
    void SetUp() override {
        SandboxSettings s;
        s.sdkInitDelay = 0;
        // Taken by reference, as a copy would leave the delays in the settings unchanged.
        for (auto& p : s.placements) {
            p.loadDelay = 0;
            p.user = SandboxUser::Manual;  // the test's clicks close the advertisements
            p.watchSeconds = 0.5f;
        }
        // The world takes ownership and hands back the AdSdk interface. The cast is valid because
        // the object behind it is the one just made, and the tests need its sandbox calls.
        network = &static_cast<SandboxAdNetwork&>(world->provide<AdSdk>(std::make_unique<SandboxAdNetwork>(*world, s)));
        subs.push_back(network->interstitial.hidden.add([this](const std::string&, const AdInfo&) { events.push_back("hidden"); }));
        subs.push_back(network->rewarded.hidden.add([this](const std::string&, const AdInfo&) { events.push_back("hidden"); }));
        subs.push_back(network->rewarded.rewardReceived.add(
            [this](const std::string&, const AdReward&, const AdInfo&) { events.push_back("reward"); }));
        subs.push_back(network->interstitial.clicked.add([this](const std::string&, const AdInfo&) { events.push_back("clicked"); }));
        // The camera clears to pure green and the scene has nothing else in it, so a green pixel
        // means that no advertisement covers that spot.
        open(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "clearColor": "#00ff00"}]}]})", 640, 360);
        network->setSdkKey(std::string(86, 'k'));
        network->initializeSdk();
        frames(2);
    }
    // Loads, lets two frames pass so the load can finish, then shows. The ASSERT at the end leaves
    // this helper only, not the test that called it.
    void showReady(AdFormat f) {
        if (f == AdFormat::Rewarded) network->loadRewardedAd("reward-unit");
        else network->loadInterstitial("inter-unit");
        frames(2);
        if (f == AdFormat::Rewarded) network->showRewardedAd("reward-unit");
        else network->showInterstitial("inter-unit");
        frames(1);
        ASSERT_TRUE(network->fullscreen().has_value());
    }
    Vec2 centreOf(const UiRect& r) const { return r.center(); }

    SandboxAdNetwork* network = nullptr;
    std::vector<Subscription> subs;
    // Keeps the order in which the handlers were called, so tests can check the sequence as well
    // as the set.
    std::vector<std::string> events;
};

TEST_F(AdOverlayTest, AFullScreenAdCoversTheGameUntilItsCloseButtonIsPressed) {
    showReady(AdFormat::Interstitial);
    FrameImage img = shot();
    EXPECT_FALSE(near(img.pixel(5, 5), colors::green));
    // A press beside the buttons does nothing; the close button closes it.
    tap({320, 150});
    frames(2);
    EXPECT_TRUE(network->fullscreen().has_value());
    // The button's place is computed from the current screen size by the overlay's own layout
    // function, so the test does not depend on fixed coordinates.
    tap(centreOf(AdOverlay::closeButton(client->screenSize())));
    frames(2);
    EXPECT_FALSE(network->fullscreen().has_value());
    EXPECT_EQ(events, (std::vector<std::string>{"hidden"}));
    EXPECT_TRUE(near(shot().pixel(5, 5), colors::green));
}

// W is pressed and not released, so the axis must drop to 0 although the key is still down. E then
// goes down while the advertisement is up and must not reach the game.
TEST_F(AdOverlayTest, TheGameGetsNoInputWhileAnAdCoversIt) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&e);
    frames(1);
    // Proves that the key reached the game first; without this the later 0 would show nothing.
    ASSERT_EQ(Input::of(*world).getAxis("Vertical"), 1);
    showReady(AdFormat::Interstitial);
    frames(1);
    EXPECT_EQ(Input::of(*world).getAxis("Vertical"), 0);
    e.key.keysym.sym = SDLK_e;
    e.key.keysym.scancode = SDL_SCANCODE_E;
    SDL_PushEvent(&e);
    frames(1);
    EXPECT_FALSE(Input::of(*world).getButton("Interact"));
}

// The list must hold "clicked" alone: a "hidden" beside it would mean that the press also closed
// the advertisement.
TEST_F(AdOverlayTest, LearnMoreReportsAClickAndKeepsTheAdOnScreen) {
    showReady(AdFormat::Interstitial);
    tap(centreOf(AdOverlay::learnMoreButton(client->screenSize())));
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"clicked"}));
    EXPECT_TRUE(network->fullscreen().has_value());
}

// The first video is closed at once and gives no reward. The second is closed after the countdown,
// and the reward has to arrive before "hidden".
TEST_F(AdOverlayTest, ARewardedVideoPaysOnlyWhenClosedAfterItsCountdown) {
    showReady(AdFormat::Rewarded);
    tap(centreOf(AdOverlay::closeButton(client->screenSize())));
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"hidden"}));

    // Drops the first video's "hidden", so the second list is compared from empty.
    events.clear();
    showReady(AdFormat::Rewarded);
    frames(40);  // past the half second of the countdown
    tap(centreOf(AdOverlay::closeButton(client->screenSize())));
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "hidden"}));
}

TEST_F(AdOverlayTest, BannersShowAtTheirAnchorsOnceLoadedAndShown) {
    network->createBanner("banner-unit", AdAnchor::BottomCenter);
    network->createMRec("mrec-unit", AdAnchor::TopLeft);
    frames(2);
    Vec2 screen = client->screenSize();
    UiRect banner = AdOverlay::bannerRect(screen, false, static_cast<int>(AdAnchor::BottomCenter), 0);
    UiRect mrec = AdOverlay::bannerRect(screen, true, static_cast<int>(AdAnchor::TopLeft), 0);
    // The banner has had frames to load but has not been shown, so its spot is still green.
    EXPECT_TRUE(near(shot().pixel(static_cast<int>(banner.x + 3), static_cast<int>(banner.y + 6)), colors::green));
    network->showBanner("banner-unit");
    network->showMRec("mrec-unit");
    FrameImage img = shot();
    // Bottom centre means that the lower edge lies on the screen's edge and the middle on the
    // screen's middle, each within half a pixel.
    EXPECT_NEAR(banner.y + banner.height, screen.y, 0.5f);
    EXPECT_NEAR(banner.center().x, screen.x / 2, 0.5f);
    EXPECT_FALSE(near(img.pixel(static_cast<int>(banner.x + 3), static_cast<int>(banner.y + 6)), colors::green));
    EXPECT_FALSE(near(img.pixel(static_cast<int>(mrec.x + 5), static_cast<int>(mrec.y + 20)), colors::green));
    // A point 20 pixels above the screen's centre, (320, 160) at this size, stays green: banners
    // leave the game in view.
    EXPECT_TRUE(near(img.pixel(static_cast<int>(screen.x / 2), static_cast<int>(screen.y / 2 - 20)), colors::green));
    network->hideBanner("banner-unit");
    EXPECT_TRUE(near(shot().pixel(static_cast<int>(banner.x + 3), static_cast<int>(banner.y + 6)), colors::green));
}

}  // namespace
}  // namespace hh::test
