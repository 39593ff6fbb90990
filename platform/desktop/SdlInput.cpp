/*
 * Turns SDL keyboard, mouse, touch and gamepad events into the named buttons and axes of the
 * world's Input. handle() takes the events as they come: button presses go through hold(), while
 * mouse and finger motion, the touch stick and the movement keys are stored. Once a frame
 * beginFrame() turns that stored state into axis values, clears the motion and, through
 * applyPointer(), locks or frees the pointer. The overlay callback is offered presses before the
 * interface, and the interface before the game. Finger hits and the drawn touch controls share one
 * layout.
 */
#include "platform/desktop/SdlInput.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/TextDrawer.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {

// These keep the sources of a press apart in hold(). Keys use their 32-bit SDL key code as it is,
// so pads and fingers start far above that range and the mouse sits below zero.
constexpr long long kMouseSource = -1;
constexpr long long kPadSource = 1LL << 40;
constexpr long long kFingerSource = 1LL << 41;

// Goes by the key's symbol, so these bindings follow the keyboard layout; the movement keys in
// key() go by physical position instead.
const char* keyButton(SDL_Keycode k) {
    switch (k) {
        case SDLK_c: return "Crouch";
        case SDLK_g: return "Drop";
        case SDLK_u: return "Unhide";
        case SDLK_SPACE: return "Jump";
        case SDLK_e: return "Interact";
        case SDLK_f: return "Throw";
        case SDLK_r: return "Reload";
        case SDLK_h: return "Hint";
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "Pause";
        default: return nullptr;
    }
}

const char* padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return "Jump";
        case SDL_CONTROLLER_BUTTON_B: return "Crouch";
        case SDL_CONTROLLER_BUTTON_X: return "Interact";
        case SDL_CONTROLLER_BUTTON_Y: return "Drop";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Unhide";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Throw";
        case SDL_CONTROLLER_BUTTON_START: return "Pause";
        default: return nullptr;
    }
}

// The input with the largest deflection wins, so that a resting stick does not cancel
// a held key.
float strongest(std::initializer_list<float> values) {
    // The sign is kept and a tie goes to the earlier value: {-1, 0.4, 0} gives -1, and {1, -1}
    // gives 1.
    float best = 0;
    for (float v : values)
        if (std::abs(v) > std::abs(best)) best = v;
    return best;
}

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

SdlInput::SdlInput(World& world) : world_(world) {
    // SDL opens a pad by its device index but names it by instance id in later events, so the map
    // is keyed by the latter.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (auto* pad = SDL_GameControllerOpen(i)) pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
}

SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    // Relative mode and the hidden cursor are SDL's state, not this object's, and would outlast
    // it.
    if (relative_) SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
}

SdlInput::TouchLayout SdlInput::layout(const Vec2& screen) {
    // Sizes are for a short side of 720 pixels and are anchored to the bottom corners, y pointing
    // down. At 1920x1080 u is 1.5, so the stick sits at (255, 825) with radius 150.
    float u = std::min(screen.x, screen.y) / 720.0f;
    float w = screen.x, h = screen.y;
    return {{{170 * u, h - 170 * u}, 100 * u},
            {{"Jump", {{w - 130 * u, h - 140 * u}, 62 * u}},
             {"Interact", {{w - 290 * u, h - 100 * u}, 52 * u}},
             {"Crouch", {{w - 130 * u, h - 300 * u}, 48 * u}},
             {"Drop", {{w - 270 * u, h - 250 * u}, 44 * u}},
             {"Unhide", {{w - 430 * u, h - 100 * u}, 44 * u}}}};
}

// A button stays down while at least one source holds it, and Input hears only of the first press
// and the last release. With E and the mouse both on Interact, letting go of the mouse changes
// nothing until E is up too.
void SdlInput::hold(const std::string& button, long long source, bool down) {
    auto& who = holders_[button];
    bool was = !who.empty();
    if (down) who.insert(source);
    else who.erase(source);
    bool now = !who.empty();
    if (now == was) return;
    Input& in = Input::of(world_);
    if (now) {
        in.setButtonHeld(button, true);
        // Kept until beginFrame() clears it, so that a release can tell whether a frame has begun
        // since the press.
        fresh_.insert(button);
    } else if (fresh_.erase(button)) {
        // Pressed and let go between two frames: still one frame down.
        in.setButtonHeld(button, false);
        in.pressButton(button);
    } else {
        in.setButtonHeld(button, false);
    }
}

// Releases everything through hold(), because the events that would end these presses may not
// arrive. handle() also calls it when a cover appears, as key and pad releases are not read under
// one.
void SdlInput::focusLost() {
    // hold() erases from the very sets being walked, so the loop needs its own copy.
    auto copy = holders_;
    for (auto& [button, who] : copy)
        for (auto s : who) hold(button, s, false);
    moveKeys_.clear();
    altHeld_ = false;  // its release may go to another window
    stick_ = lookMotion_ = mouseMotion_ = {0, 0};
    // A finger still on the glass loses its role here; its later events find no entry and do
    // nothing until it touches down anew.
    fingers_.clear();
}

void SdlInput::key(const SDL_KeyboardEvent& e) {
    bool down = e.type == SDL_KEYDOWN;
    switch (e.keysym.scancode) {
        case SDL_SCANCODE_W: case SDL_SCANCODE_A: case SDL_SCANCODE_S: case SDL_SCANCODE_D:
        case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN: case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT:
            // A set makes auto-repeat harmless; beginFrame() reads it to build the movement axes.
            if (down) moveKeys_.insert(e.keysym.scancode);
            else moveKeys_.erase(e.keysym.scancode);
            return;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: altHeld_ = down; return;
        default: break;
    }
    // Without this, a held Esc would free the pointer again right after a click had taken it back.
    if (e.repeat) return;
    const char* b = keyButton(e.keysym.sym);
    if (!b) return;
    hold(b, e.keysym.sym, down);
    // Esc also hands a locked pointer back, in scenes where it pauses nothing too.
    if (down && e.keysym.sym == SDLK_ESCAPE && relative_) released_ = true;
}

// Phase 0 is a press, 1 a move and 2 a release; the position is in pixels, already scaled by
// handle().
void SdlInput::pointer(const Vec2& at, int phase, const Vec2& screen) {
    if (overlay && overlay(at, phase)) return;
    Input& in = Input::of(world_);
    UiSystem& ui = UiSystem::of(world_);
    if (phase == 0) {
        // With the pointer locked the cursor is gone: a click is the interact button, and
        // the fire button for a gun in hand.
        if (!relative_ && ui.pointerDown(at, screen)) {
            // The rest of this drag belongs to the interface, even when the cursor leaves the
            // element it began on.
            mouseOnUi_ = true;
            return;
        }
        // pointerLocked() is what the game asks for, relative_ what the window has now; they
        // differ while the cursor is freed. If the game asks for no lock, a click beside the
        // interface goes on to the buttons below.
        if (!relative_ && in.pointerLocked()) {
            // Freed for a while in play: a click beside the interface (a panel's
            // background, the room after Esc) uses nothing, and after Esc takes the
            // pointer back.
            if (!altHeld_) released_ = false;
            return;
        }
        // Remembered so that the release ends just what this press began; applyPointer() ends it
        // early when the lock goes.
        mouseInteract_ = true;
        hold("Interact", kMouseSource, true);
        hold("Fire", kMouseSource, true);
    } else if (phase == 1) {
        if (mouseOnUi_) ui.pointerMove(at, screen);
    } else {
        if (mouseOnUi_) ui.pointerUp(at, screen);
        mouseOnUi_ = false;
        if (mouseInteract_) {
            hold("Interact", kMouseSource, false);
            hold("Fire", kMouseSource, false);
        }
        mouseInteract_ = false;
    }
}

// A finger's role is settled when it lands and kept until it lifts, wherever it slides. The tests
// run from overlay to interface, buttons, stick and look area, so the first that claims the spot
// wins.
void SdlInput::finger(const SDL_TouchFingerEvent& e, const Vec2& screen) {
    touchShown_ = true;
    // SDL gives finger positions as fractions of the window, 0 to 1.
    Vec2 at{e.x * screen.x, e.y * screen.y};
    // The mask cuts SDL's 64-bit finger id to 32 bits, which keeps the sum inside the fingers' own
    // range.
    long long source = kFingerSource + static_cast<long long>(e.fingerId & 0xffffffff);
    UiSystem& ui = UiSystem::of(world_);
    if (e.type == SDL_FINGERDOWN) {
        if (overlay && overlay(at, 0)) {
            fingers_[e.fingerId] = {FingerRole::Overlay, at, {}};
            return;
        }
        if (ui.hitTest(at, screen) && ui.pointerDown(at, screen)) {
            fingers_[e.fingerId] = {FingerRole::Ui, at, {}};
            return;
        }
        TouchLayout l = layout(screen);
        for (auto& [name, c] : l.buttons)
            if (c.contains(at)) {
                fingers_[e.fingerId] = {FingerRole::Button, at, name};
                hold(name, source, true);
                return;
            }
        // The stick takes touches up to 1.6 times its drawn radius: 160 pixels from the centre
        // when the radius is 100.
        if (glm::distance(at, l.stick.centre) <= l.stick.radius * 1.6f) {
            fingers_[e.fingerId] = {FingerRole::Stick, at, {}};
            // The offset is measured in radii: 50 pixels right of the centre at radius 100 gives
            // (0.5, 0). Past the rim only the direction is kept, at length 1, and a touch at the
            // very centre is never normalised.
            Vec2 d = (at - l.stick.centre) / l.stick.radius;
            stick_ = glm::length(d) > 1 ? glm::normalize(d) : d;
            return;
        }
        // On a screen 1280 wide, looking starts at x = 512. A touch left of that which hit nothing
        // gets no entry, so its moves and release are ignored.
        if (at.x >= screen.x * 0.4f) fingers_[e.fingerId] = {FingerRole::Look, at, {}};
        return;
    }
    auto it = fingers_.find(e.fingerId);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    if (e.type == SDL_FINGERMOTION) {
        switch (f.role) {
            case FingerRole::Overlay: overlay(at, 1); break;
            case FingerRole::Ui: ui.pointerMove(at, screen); break;
            case FingerRole::Stick: {
                TouchLayout l = layout(screen);
                Vec2 d = (at - l.stick.centre) / l.stick.radius;
                stick_ = glm::length(d) > 1 ? glm::normalize(d) : d;
                break;
            }
            case FingerRole::Look: lookMotion_ += at - f.at; break;
            case FingerRole::Button: break;
        }
        // Updated after the switch, since looking needs the previous position: moves from 600 to
        // 610 to 625 add 10 and then 15.
        f.at = at;
        return;
    }
    switch (f.role) {
        case FingerRole::Overlay: overlay(at, 2); break;
        case FingerRole::Ui: ui.pointerUp(at, screen); break;
        case FingerRole::Stick: stick_ = {0, 0}; break;
        // Uses the name stored at the press, so a finger that slid off the circle still lets go of
        // the right button.
        case FingerRole::Button: hold(f.button, source, false); break;
        case FingerRole::Look: break;
    }
    fingers_.erase(it);
}

void SdlInput::controllerButton(const SDL_ControllerButtonEvent& e) {
    // Each pad gets a block of 64 numbers: button 3 on pad 2 is kPadSource + 131. The same button
    // on two pads thus counts as two holders.
    if (const char* b = padButton(e.button))
        hold(b, kPadSource + static_cast<long long>(e.which) * 64 + e.button, e.type == SDL_CONTROLLERBUTTONDOWN);
}

float SdlInput::padAxis(SDL_GameControllerAxis axis) const {
    float best = 0;
    for (auto& [id, pad] : pads_) {
        float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
        // SDL's axis runs from -32768 to 32767, so a full negative push would come out just below
        // -1.
        v = std::clamp(v, -1.0f, 1.0f);
        if (std::abs(v) < kStickDeadZone) v = 0;
        else v = (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

void SdlInput::handle(const SDL_Event& e, float pixelScale, const Vec2& screen) {
    // beginFrame() gets no screen size, so the height is kept here for scaling the look motion.
    screenHeight_ = screen.y;
    if (covered && covered()) {
        // Only the first event under a cover releases what was held.
        if (!wasCovered_) focusLost();
        wasCovered_ = true;
        // Only the cover's own buttons take presses.
        if (!overlay) return;
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            // SDL can also report touches as mouse events; skipping those keeps one tap from
            // reaching the overlay twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                overlay(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixelScale,
                        e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2);
        } else if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP) {
            overlay({e.tfinger.x * screen.x, e.tfinger.y * screen.y}, e.type == SDL_FINGERDOWN ? 0 : 2);
        }
        return;
    }
    wasCovered_ = false;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: key(e.key); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
            // Several motion events can arrive within a frame, so they are summed until
            // beginFrame() uses them.
            if (relative_) mouseMotion_ += Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)) * pixelScale;
            else pointer(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * pixelScale, 1, screen);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The right button throws while the pointer is locked in play.
            if (e.button.button == SDL_BUTTON_RIGHT && relative_) {
                hold("Throw", kMouseSource, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            pointer(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixelScale,
                    e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, screen);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger(e.tfinger, screen); break;
        case SDL_CONTROLLERDEVICEADDED:
            if (auto* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                logInfo("input", "gamepad: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // On removal the event carries the instance id, the map's key; on arrival it carried a
            // device index.
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: controllerButton(e.cbutton); break;
        default: break;
    }
}

void SdlInput::beginFrame(float realStep) {
    Input& in = Input::of(world_);
    // From here on, earlier presses count as seen by a frame, so their release is a plain one.
    fresh_.clear();
    const bool isCovered = covered && covered();
    applyPointer(isCovered);
    if (isCovered) {
        // Motion gathered before the cover came is dropped, or the view would jump once it goes.
        mouseMotion_ = lookMotion_ = {0, 0};
        for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) in.setAxis(axis, 0);
        return;
    }
    // Two keys for one direction count once: D with Right gives 1, D with A gives 0, which leaves
    // the pad or touch stick to decide.
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return moveKeys_.count(a) || moveKeys_.count(b) ? 1.0f : 0.0f; };
    float kx = held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT);
    float ky = held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN);
    in.setAxis("Horizontal", strongest({kx, padAxis(SDL_CONTROLLER_AXIS_LEFTX), stick_.x}));
    // Pad and touch stick have y growing downwards, so both are negated to make up positive.
    in.setAxis("Vertical", strongest({ky, -padAxis(SDL_CONTROLLER_AXIS_LEFTY), -stick_.y}));

    // A zero or tiny step would blow up the division below, so it is taken as a sixtieth of a
    // second.
    float dt = realStep > 1e-4f ? realStep : 1.0f / 60.0f;
    // Pixels are scaled to a screen 720 high, so a swipe over the same share of the height counts
    // the same: at 1440 high they are halved.
    float density = 720.0f / std::max(screenHeight_, 1.0f);
    // Dividing by the step makes this a speed, independent of frame rate: 10 pixels in 1/60 s and
    // 20 in 1/30 s are both 600 a second. It is not limited to 1.
    Vec2 look = (mouseMotion_ + lookMotion_) * density / (dt * kLookPixelsPerSecond);
    in.setAxis("Mouse X", strongest({look.x, padAxis(SDL_CONTROLLER_AXIS_RIGHTX)}));
    in.setAxis("Mouse Y", strongest({-look.y, -padAxis(SDL_CONTROLLER_AXIS_RIGHTY)}));
    mouseMotion_ = lookMotion_ = {0, 0};
}

void SdlInput::applyPointer(bool isCovered) {
    Input& in = Input::of(world_);
    UiSystem& ui = UiSystem::of(world_);
    // The game asks for the pointer; the window follows, except while something on
    // screen needs the cursor.
    bool panel = ui.panelTakesPointer(ui.screenSize());
    if (panel != panelWasUp_) released_ = false;  // a panel came or went: its own rule holds
    panelWasUp_ = panel;
    bool freed = panel || isCovered || altHeld_ || released_;
    bool wantRelative = in.pointerLocked() && !freed;
    if (wantRelative != relative_) {
        // Without relative mode the deltas of the free cursor still arrive.
        if (SDL_SetRelativeMouseMode(wantRelative ? SDL_TRUE : SDL_FALSE) != 0 && wantRelative)
            logWarn("input", "the pointer cannot be locked: {}", SDL_GetError());
        // Set even if SDL refused the lock, so the call and its warning are not repeated each
        // frame and motion is still read as deltas.
        relative_ = wantRelative;
        if (mouseInteract_ && !relative_) {
            // A click held as the interact and fire buttons ends with the lock.
            hold("Interact", kMouseSource, false);
            hold("Fire", kMouseSource, false);
            mouseInteract_ = false;
        }
    }
    // A freed cursor is shown even if the game wants it hidden, as the player needs it then.
    shown_ = !wantRelative && (in.pointerVisible() || freed);
    SDL_ShowCursor(shown_ ? SDL_ENABLE : SDL_DISABLE);
}

void SdlInput::drawTouchControls(Painter& p, TextDrawer& text, const Vec2& screen) const {
    if (!touchShown_) return;
    TouchLayout l = layout(screen);
    float u = std::min(screen.x, screen.y) / 720.0f;
    const Color rim{1, 1, 1, 0.45f}, fill{0.1f, 0.1f, 0.1f, 0.3f};
    p.disc(l.stick.centre, l.stick.radius, fill);
    p.ring(l.stick.centre, l.stick.radius, 4 * u, rim);
    // stick_ is at most 1 long, so the knob's centre stays within the rim.
    p.disc(l.stick.centre + stick_ * l.stick.radius, l.stick.radius * 0.42f, withAlpha(colors::white, 0.55f));
    for (auto& [name, c] : l.buttons) {
        // Reads the shared holders, so a key or pad press lights the button too. The count comes
        // first because at() throws for a name never pressed.
        bool down = holders_.count(name) && !holders_.at(name).empty();
        p.disc(c.centre, c.radius, down ? Color{1, 1, 1, 0.45f} : fill);
        p.ring(c.centre, c.radius, 3 * u, rim);
        // The label scales with its circle, a radius of 62 giving 22 pixels, and never drops below
        // 8.
        int px = std::max(8, static_cast<int>(std::lround(c.radius * 0.36f)));
        text.drawText(p, name, px, colors::white, {c.centre.x - c.radius, c.centre.y - c.radius, 2 * c.radius, 2 * c.radius},
                      TextAnchor::MiddleCenter, false);
    }
}

}  // namespace hh
