#pragma once
// Local to the desktop client: the desktop backend of the input kit. Keyboard and
// mouse (W A S D or arrows move, the mouse looks while the pointer is locked, C crouch,
// G drop, U unhide, Space jump, E or the left button interact, Esc "Pause"), gamepads
// (left stick moves, right stick looks, A jump, B crouch, X interact, Y drop, left
// shoulder unhide, Start "Pause") and touch with on-screen controls (a move stick at
// the bottom left, a look area over the rest of the right half, and buttons for
// crouch, drop, unhide, jump and interact). Presses over the interface go to its
// buttons and sliders instead.
//
// The pointer: while the game asks for it locked, the mouse looks and a click is the
// interact button. The host frees and shows it, whatever the game asks, while a panel
// that takes clicks is up (the pause and fail panels, offers), while a test
// advertisement covers the screen, while Alt is held (to click the play controls on the
// edges, such as the pause button) and after Esc until the next click on the game or
// the next panel that opens or closes. Esc is also "Pause", so in play it opens the
// pause panel, and resuming locks the pointer again.
//
// Look axes are rates: a mouse or finger moving kLookPixelsPerSecond pixels a second
// (at 720 pixels of screen height) reads like a stick held fully over, so that the
// game's per-second turn rate does not depend on the frame rate.

#include "platform/core/Math.h"

#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace hh {

class Painter;
class TextDrawer;
class World;

class SdlInput {
public:
    static constexpr float kLookPixelsPerSecond = 500;
    static constexpr float kStickDeadZone = 0.15f;

    explicit SdlInput(World& world);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // pixelScale: drawable pixels per window coordinate; screen: drawable pixels.
    void handle(const SDL_Event& e, float pixelScale, const Vec2& screen);
    // Feeds the axes of this frame to the input kit and applies the pointer lock.
    void beginFrame(float realStep);
    void drawTouchControls(Painter& p, TextDrawer& text, const Vec2& screen) const;

    void setTouchControls(bool shown) { touchShown_ = shown; }
    bool touchControlsShown() const { return touchShown_; }
    void focusLost();  // lets go of everything held

    // The pointer as the window has it since the last beginFrame.
    bool pointerCaptured() const { return relative_; }  // locked: the mouse looks
    bool pointerShown() const { return shown_; }

    // Consulted first for every press, move and release of the pointer: true when it
    // took the event. While `covered` answers true (a full-screen advertisement is up)
    // the game gets no input at all, and what was held is let go.
    std::function<bool(const Vec2& at, int phase)> overlay;  // phase: 0 down, 1 move, 2 up
    std::function<bool()> covered;

private:
    struct Circle {
        Vec2 centre;
        float radius;
        bool contains(const Vec2& p) const { return glm::distance(p, centre) <= radius; }
    };
    struct TouchLayout {
        Circle stick;
        std::pair<const char*, Circle> buttons[5];
    };
    static TouchLayout layout(const Vec2& screen);

    void hold(const std::string& button, long long source, bool down);
    void key(const SDL_KeyboardEvent& e);
    void pointer(const Vec2& at, int phase, const Vec2& screen);
    void finger(const SDL_TouchFingerEvent& e, const Vec2& screen);
    void controllerButton(const SDL_ControllerButtonEvent& e);
    float padAxis(SDL_GameControllerAxis axis) const;
    void applyPointer(bool covered);  // locks, frees, shows or hides the pointer for this frame

    World& world_;
    std::map<std::string, std::set<long long>> holders_;  // who holds each button down
    std::set<std::string> fresh_;                         // went down since the last frame
    std::set<SDL_Scancode> moveKeys_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    Vec2 mouseMotion_{0, 0};
    bool mouseOnUi_ = false;
    bool mouseInteract_ = false;
    bool relative_ = false;
    bool shown_ = true;
    bool altHeld_ = false;
    bool released_ = false;     // Esc let go of a locked pointer
    bool panelWasUp_ = false;
    bool wasCovered_ = false;

    enum class FingerRole { Ui, Overlay, Stick, Look, Button };
    struct Finger {
        FingerRole role;
        Vec2 at;
        std::string button;
    };
    std::map<SDL_FingerID, Finger> fingers_;
    Vec2 stick_{0, 0};
    Vec2 lookMotion_{0, 0};
    float screenHeight_ = 720;
    bool touchShown_ = false;
};

}  // namespace hh
