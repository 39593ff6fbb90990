// The desktop backend of the input kit: keys, mouse, touch and gamepad buttons reach
// the named axes and buttons; window focus and minimising reach the components.

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "tests/desktop/DesktopFixture.h"

#include <SDL2/SDL.h>

namespace hh::test {
namespace {

// Keeps what the input kit and the app events looked like in each frame.
class Watcher : public Component {
public:
    std::vector<std::string> events;
    std::vector<bool> jumpDown;
    float horizontal = 0, vertical = 0, mouseX = 0, mouseY = 0;
    void update() override {
        Input& in = Input::of(world());
        horizontal = in.getAxis("Horizontal");
        vertical = in.getAxis("Vertical");
        mouseX = in.getAxis("Mouse X");
        mouseY = in.getAxis("Mouse Y");
        jumpDown.push_back(in.getButtonDown("Jump"));
    }
    void onApplicationPause(bool p) override { events.push_back(p ? "pause" : "resume"); }
    void onApplicationFocus(bool f) override { events.push_back(f ? "focus" : "blur"); }
};
HH_REGISTER_COMPONENT(Watcher) {}

const char* kScene = R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Watcher", "components": [{"type": "Watcher"}]}
]})";

void key(Uint32 type, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.window.event = what;
    SDL_PushEvent(&e);
}

void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

class InputTest : public DesktopTest {
protected:
    void SetUp() override {
        open(kScene, 640, 360);
        frames(1);
        w = obj("Watcher").getComponent<Watcher>();
    }
    Watcher* w = nullptr;
};

TEST_F(InputTest, MovementKeysHoldTheAxesUntilReleased) {
    key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    frames(2);
    EXPECT_EQ(w->vertical, 1);
    EXPECT_EQ(w->horizontal, -1);
    key(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W);
    key(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S);
    key(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
    frames(1);
    EXPECT_EQ(w->vertical, -1);
    EXPECT_EQ(w->horizontal, 0);
}

TEST_F(InputTest, AKeyTappedBetweenTwoFramesIsStillDownForOneFrame) {
    w->jumpDown.clear();
    key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    key(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
    frames(3);
    EXPECT_EQ(w->jumpDown, (std::vector<bool>{true, false, false}));
    // Held over several frames: down in the first only.
    w->jumpDown.clear();
    key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    frames(3);
    key(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
    frames(1);
    EXPECT_EQ(w->jumpDown, (std::vector<bool>{true, false, false, false}));
}

TEST_F(InputTest, TheMouseLooksOnlyWhileThePointerIsLocked) {
    auto move = [](int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.x = 300;
        e.motion.y = 200;
        SDL_PushEvent(&e);
    };
    move(10, 0);
    frames(1);
    EXPECT_EQ(w->mouseX, 0);
    Input::of(*world).setPointerLocked(true);
    frames(1);
    move(10, -5);  // right and up
    frames(1);
    EXPECT_GT(w->mouseX, 0);
    EXPECT_GT(w->mouseY, 0);
    frames(1);
    EXPECT_EQ(w->mouseX, 0);  // no motion in this frame
    // Esc hands the pointer back and reads as "Pause"; the game's wish stays, so that
    // play locks it again.
    EXPECT_TRUE(client->pointerCaptured());
    key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    frames(1);
    EXPECT_TRUE(Input::of(*world).getButtonDown("Pause"));
    EXPECT_FALSE(client->pointerCaptured());
    EXPECT_TRUE(client->pointerShown());
    EXPECT_TRUE(Input::of(*world).pointerLocked());
    move(10, 0);
    frames(1);
    EXPECT_EQ(w->mouseX, 0);
}

TEST_F(InputTest, TouchControlsMoveAndPressTheButtons) {
    client->setTouchControls(true);
    // On a 640x360 screen the move stick is centred at (85, 275) with a radius of 50;
    // a finger 40 pixels right of its centre.
    finger(SDL_FINGERDOWN, 1, 125.0f / 640, 275.0f / 360);
    frames(1);
    EXPECT_NEAR(w->horizontal, 0.8f, 0.05f);
    EXPECT_NEAR(w->vertical, 0.0f, 0.05f);
    finger(SDL_FINGERMOTION, 1, 85.0f / 640, 235.0f / 360);  // straight up
    frames(1);
    EXPECT_NEAR(w->vertical, 0.8f, 0.05f);
    finger(SDL_FINGERUP, 1, 85.0f / 640, 235.0f / 360);
    // The jump button, at the bottom right: centred at (575, 290).
    w->jumpDown.clear();
    finger(SDL_FINGERDOWN, 2, 575.0f / 640, 290.0f / 360);
    finger(SDL_FINGERUP, 2, 575.0f / 640, 290.0f / 360);
    frames(2);
    EXPECT_EQ(w->vertical, 0);
    EXPECT_EQ(w->jumpDown, (std::vector<bool>{true, false}));
    // A drag over the rest of the right half looks around.
    finger(SDL_FINGERDOWN, 3, 400.0f / 640, 100.0f / 360);
    finger(SDL_FINGERMOTION, 3, 420.0f / 640, 100.0f / 360);
    frames(1);
    EXPECT_GT(w->mouseX, 0);
    finger(SDL_FINGERUP, 3, 420.0f / 640, 100.0f / 360);
}

TEST_F(InputTest, GamepadButtonsPressTheirInputs) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 7;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_PushEvent(&e);
    e.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&e);
    w->jumpDown.clear();
    frames(2);
    EXPECT_EQ(w->jumpDown, (std::vector<bool>{true, false}));
}

TEST_F(InputTest, FocusAndMinimisingReachTheComponents) {
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    frames(1);
    double minimisedAt = world->time().preciseTime();
    frames(2);  // a minimised window does not advance the game
    EXPECT_EQ(world->time().preciseTime(), minimisedAt);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // repeated: told once
    frames(1);
    EXPECT_EQ(w->events, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_GT(world->time().preciseTime(), minimisedAt);
}

TEST_F(InputTest, LosingFocusLetsGoOfHeldKeys) {
    key(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D);
    key(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C);
    frames(1);
    EXPECT_EQ(w->horizontal, 1);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_EQ(w->horizontal, 0);
    EXPECT_FALSE(Input::of(*world).getButton("Crouch"));
}

}  // namespace
}  // namespace hh::test
