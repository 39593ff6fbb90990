// The pointer in the house as a player meets it in a window: locked while playing so
// that the mouse looks, free and shown while a panel that takes clicks is up or an
// advertisement covers the screen, locked again when play resumes and after a reload.

#include "game/player/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/input/Input.h"
#include "platform/services/SandboxAdNetwork.h"
#include "platform/ui/RectTransform.h"
#include "tests/desktop/DesktopFixture.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace hh::test {
namespace {

Uint32 windowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

void mouseButton(Uint32 type, const Vec2& at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(std::lround(at.x));
    e.button.y = static_cast<int>(std::lround(at.y));
    SDL_PushEvent(&e);
}

void clickAt(const Vec2& at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.x = static_cast<int>(std::lround(at.x));
    e.motion.y = static_cast<int>(std::lround(at.y));
    SDL_PushEvent(&e);
    mouseButton(SDL_MOUSEBUTTONDOWN, at);
    mouseButton(SDL_MOUSEBUTTONUP, at);
}

// A drag of the mouse to the right: a look while the pointer is locked.
void dragRight(int pixels) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.xrel = pixels;
    e.motion.x = 320;
    e.motion.y = 180;
    SDL_PushEvent(&e);
}

void tapKey(SDL_Keycode sym, SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void tapKey(SDL_Keycode sym, SDL_Scancode code) {
    tapKey(sym, code, true);
    tapKey(sym, code, false);
}

// The house from the build list, with the sandbox ad network for the test advertisement.
class HousePointer : public DesktopTest {
protected:
    void SetUp() override {
        // The fixture's own world goes first: game code reaches the newest live world.
        client.reset();
        world.reset();
        world = std::make_unique<World>(WorldConfig{defaultAssetsRoot()});
        SandboxSettings s;
        s.sdkInitDelay = 0;
        for (auto& p : s.placements) {
            p.loadDelay = 0;
            p.user = SandboxUser::Manual;  // the test's clicks close the advertisements
        }
        network = &static_cast<SandboxAdNetwork&>(world->provide<AdSdk>(std::make_unique<SandboxAdNetwork>(*world, s)));
        std::string error;
        ASSERT_TRUE(world->scenes().loadBuildList(&error)) << error;
        std::vector<std::string> errors;
        ASSERT_TRUE(world->scenes().loadNow("DemonRealm", LoadMode::Single, &errors)) << errors.front();
        openWindow(640, 360);
        frames(40);  // past the start of play: the controls are up, the body is enabled
        ASSERT_TRUE(client->pointerCaptured());
    }
    game::PlayerController& player() { return *obj("Player").getComponent<game::PlayerController>(); }
    float yaw() { return player().clampY; }
    bool active(const std::string& path) { return obj(path).activeSelf(); }
    Vec2 centreOf(const std::string& path) { return screenRectOf(obj(path), client->screenSize()).center(); }
    // Whether a drag of the mouse turns the player.
    bool mouseTurnsTheView() {
        float before = yaw();
        dragRight(40);
        frames(1);
        return yaw() > before + 0.5f;
    }

    SandboxAdNetwork* network = nullptr;
};

TEST_F(HousePointer, AfterACatchTheFailPanelTakesAClickAndTryAgainReloadsTheHouse) {
    EXPECT_FALSE(client->pointerShown());
    // The road of a slap: seized, then the attempt is lost and the fail panel follows.
    player().CatchPlayer(1, "");
    player().CatchPlayer(4, "");
    frames(150);
    ASSERT_TRUE(active("Canvas/FailPanel"));
    ASSERT_EQ(world->time().timeScale(), 0);
    EXPECT_FALSE(client->pointerCaptured());
    EXPECT_TRUE(client->pointerShown());

    Ref<Object> oldPlayer(&obj("Player"));
    clickAt(centreOf("Canvas/FailPanel/Restart"));
    frames(2);
    EXPECT_FALSE(oldPlayer) << "the house was not reloaded";
    EXPECT_FALSE(active("Canvas/FailPanel"));
    EXPECT_EQ(world->time().timeScale(), 1);
    frames(40);
    EXPECT_TRUE(client->pointerCaptured());
    EXPECT_FALSE(client->pointerShown());
    EXPECT_TRUE(mouseTurnsTheView());
}

TEST_F(HousePointer, EscPausesAndAfterResumeTheMouseTurnsTheViewAgain) {
    EXPECT_TRUE(mouseTurnsTheView());
    tapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frames(2);
    ASSERT_TRUE(active("Canvas/PausePanel"));
    EXPECT_FALSE(client->pointerCaptured());
    EXPECT_TRUE(client->pointerShown());
    float paused = yaw();
    dragRight(40);
    frames(1);
    EXPECT_EQ(yaw(), paused);  // a free pointer does not look

    clickAt(centreOf("Canvas/PausePanel/Resume"));
    frames(2);
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_TRUE(client->pointerCaptured());
    EXPECT_FALSE(client->pointerShown());
    EXPECT_TRUE(mouseTurnsTheView());

    // Esc again pauses, and Esc on the pause panel resumes: locked again.
    tapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frames(2);
    ASSERT_TRUE(active("Canvas/PausePanel"));
    tapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frames(2);
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_TRUE(client->pointerCaptured());
    EXPECT_TRUE(mouseTurnsTheView());
}

TEST_F(HousePointer, HoldingAltShowsThePointerForTheOnScreenPauseButton) {
    // With the pointer locked a click is the interact button, not the pause button.
    clickAt(centreOf("Canvas/Controls/Pause"));
    frames(2);
    EXPECT_FALSE(active("Canvas/PausePanel"));

    tapKey(SDLK_LALT, SDL_SCANCODE_LALT, true);
    frames(1);
    EXPECT_FALSE(client->pointerCaptured());
    EXPECT_TRUE(client->pointerShown());
    clickAt(centreOf("Canvas/Controls/Pause"));
    frames(2);
    EXPECT_TRUE(active("Canvas/PausePanel"));
    tapKey(SDLK_LALT, SDL_SCANCODE_LALT, false);
    frames(1);
    EXPECT_FALSE(client->pointerCaptured());  // the pause panel still wants it

    clickAt(centreOf("Canvas/PausePanel/Resume"));
    frames(2);
    EXPECT_TRUE(client->pointerCaptured());
    EXPECT_TRUE(mouseTurnsTheView());
}

TEST_F(HousePointer, ATestAdvertisementFreesThePointerForItsCloseButton) {
    network->setSdkKey(std::string(86, 'k'));
    network->initializeSdk();
    frames(1);
    network->loadInterstitial("inter-unit");
    frames(2);
    network->showInterstitial("inter-unit");
    frames(2);
    ASSERT_TRUE(network->fullscreen().has_value());
    EXPECT_FALSE(client->pointerCaptured());
    EXPECT_TRUE(client->pointerShown());

    clickAt(AdOverlay::closeButton(client->screenSize()).center());
    frames(2);
    EXPECT_FALSE(network->fullscreen().has_value());
    EXPECT_TRUE(client->pointerCaptured());
    EXPECT_TRUE(mouseTurnsTheView());
}

TEST_F(HousePointer, EscOutsideAnyPanelFreesThePointerUntilTheNextClickOnTheGame) {
    // Without a pause binding (the controls are off) Esc only hands the pointer back.
    obj("Canvas/Controls").setActive(false);
    frames(1);
    tapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frames(2);
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_FALSE(client->pointerCaptured());
    EXPECT_TRUE(client->pointerShown());
    // A click in the room takes it back; it is not an interaction.
    clickAt({320, 180});
    frames(1);
    EXPECT_TRUE(client->pointerCaptured());
    EXPECT_FALSE(Input::of(*world).getButton("Interact"));
}

TEST_F(HousePointer, AHeldClickInPlayIsTheInteractAndFireButtonsUntilLetGo) {
    mouseButton(SDL_MOUSEBUTTONDOWN, {320, 180});
    frames(2);
    EXPECT_TRUE(Input::of(*world).getButton("Interact"));
    EXPECT_TRUE(Input::of(*world).getButton("Fire"));
    mouseButton(SDL_MOUSEBUTTONUP, {320, 180});
    frames(1);
    EXPECT_FALSE(Input::of(*world).getButton("Interact"));
    EXPECT_FALSE(Input::of(*world).getButton("Fire"));
}

}  // namespace
}  // namespace hh::test
