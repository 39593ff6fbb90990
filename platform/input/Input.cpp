/*
 * Buffers input between frames: setters write to pending sets, and beginFrame turns these into the
 * axes, held buttons and down and up edges that the getters read. Input set during a frame is
 * therefore not seen until the next beginFrame, and every reader within one frame gets the same
 * answer. setFrameState bypasses the buffer and installs a whole state at once.
 */
#include "platform/input/Input.h"

#include "platform/core/World.h"

namespace hh {

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::getButtonDown(std::string_view name) const { return down_.find(name) != down_.end(); }
bool Input::getButton(std::string_view name) const { return held_.find(name) != held_.end(); }
bool Input::getButtonUp(std::string_view name) const { return up_.find(name) != up_.end(); }

void Input::setAxis(std::string_view name, float value) { pendingAxes_[std::string(name)] = value; }

void Input::pressButton(std::string_view name) { pendingPresses_.insert(std::string(name)); }

// The last call before a frame wins, as a name is in only one of the two sets. Held and let go
// again between two frames leaves no trace; pressButton is what makes such a short tap count.
void Input::setButtonHeld(std::string_view name, bool held) {
    if (held) {
        pendingHeld_.insert(std::string(name));
        pendingReleased_.erase(std::string(name));
    } else {
        pendingReleased_.insert(std::string(name));
        pendingHeld_.erase(std::string(name));
    }
}

// Works through the pending sets, so the current frame keeps its values and held buttons get a
// proper up edge at the next beginFrame.
void Input::clear() {
    // Values set since the last frame began would otherwise still arrive after the clear.
    for (auto& [k, v] : pendingAxes_) v = 0;
    for (auto& [k, v] : axes_) pendingAxes_[k] = 0;
    for (auto& b : held_) pendingReleased_.insert(b);
    pendingHeld_.clear();
    pendingPresses_.clear();
}

void Input::setFrameState(FrameState s) {
    axes_ = std::move(s.axes);
    held_ = std::move(s.held);
    down_ = std::move(s.down);
    up_ = std::move(s.up);
    // Anything still queued is dropped, or the next beginFrame would apply it on top of this
    // state.
    pendingAxes_.clear();
    pendingPresses_.clear();
    pendingHeld_.clear();
    pendingReleased_.clear();
}

void Input::beginFrame(World&) {
    down_.clear();
    up_.clear();
    for (auto& [k, v] : pendingAxes_) axes_[k] = v;
    pendingAxes_.clear();
    // Only a button that was really held gives an up edge, and below only one that was not yet
    // held gives a down edge.
    for (auto& b : pendingReleased_)
        if (held_.erase(b)) up_.insert(b);
    for (auto& b : pendingHeld_)
        if (held_.insert(b).second) down_.insert(b);
    pendingHeld_.clear();
    // Must be emptied before the taps below, which queue their own release for the next frame.
    pendingReleased_.clear();
    // A tap is down in this frame and released at the start of the next.
    for (auto& b : pendingPresses_) {
        down_.insert(b);
        // A tap on a button already held gives a down edge but queues no release, so the hold goes
        // on.
        if (held_.insert(b).second) pendingReleased_.insert(b);
    }
    pendingPresses_.clear();
}

void Input::sceneLoaded(World& w, Scene& s) {
    // An added scene (the basement) leaves the wish of the scene it joins alone.
    if (w.scenes().activeScene() != &s) return;
    pointerVisible_ = true;
    pointerLocked_ = false;
}

Input& Input::of(World& w) {
    if (auto* i = w.service<Input>()) return *i;
    return w.provide(std::make_unique<Input>());
}

}  // namespace hh
