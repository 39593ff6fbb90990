#pragma once
// The touch-controls input kit's model: named axes ("Horizontal", "Vertical",
// "Mouse X", "Mouse Y") and buttons ("Crouch", "Drop", "Unhide", "Jump", "Interact", "Throw")
// that read as pressed in exactly one frame, plus pointer visibility and lock.
// Backends (the desktop client, the scenario runner, tests) feed it through the
// feed side below; game code only reads, and asks for the pointer.
//
// The pointer settings are the game's wish for play. A scene that replaces the loaded
// ones starts with the pointer visible and free, until its components ask otherwise.
// The desktop host frees and shows a locked pointer by itself while a panel that takes
// clicks is up, an advertisement covers the screen or the player asks for the cursor.

#include "platform/core/Service.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace hh {

class World;

class Input : public Service {
public:
    // Read side, for game code.
    float getAxis(std::string_view name) const;        // 0 for an axis nobody set
    bool getButtonDown(std::string_view name) const;   // pressed in this frame
    bool getButton(std::string_view name) const;       // held down
    bool getButtonUp(std::string_view name) const;     // released in this frame
    bool pointerVisible() const { return pointerVisible_; }
    bool pointerLocked() const { return pointerLocked_; }
    void setPointerVisible(bool v) { pointerVisible_ = v; }
    void setPointerLocked(bool l) { pointerLocked_ = l; }

    // Feed side, for backends. Values take effect at the start of the next frame.
    void setAxis(std::string_view name, float value);  // held until set again
    void pressButton(std::string_view name);           // one press: down in one frame
    void setButtonHeld(std::string_view name, bool held);
    void clear();                                      // every axis to 0, every button up

    // What the game reads in this frame, as one value: recordings take it after the
    // frame began and replays put it back in its place, whatever was fed.
    struct FrameState {
        std::map<std::string, float, std::less<>> axes;
        std::set<std::string, std::less<>> held, down, up;
        bool operator==(const FrameState&) const = default;
    };
    FrameState frameState() const { return {axes_, held_, down_, up_}; }
    void setFrameState(FrameState s);  // also drops what was fed for the next frame

    void beginFrame(World&) override;
    void sceneLoaded(World& w, Scene& s) override;

    static Input& of(World& w);  // the world's input, made on first use

private:
    std::map<std::string, float, std::less<>> axes_, pendingAxes_;
    std::set<std::string, std::less<>> held_, down_, up_, pendingPresses_, pendingHeld_, pendingReleased_;
    bool pointerVisible_ = true;
    bool pointerLocked_ = false;
};

}  // namespace hh
