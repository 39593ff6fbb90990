#pragma once
// Local to anim/: the time of a playing clip or state, the events it crosses and the
// objects its tracks drive.

#include "platform/anim/AnimationClip.h"
#include "platform/core/Ref.h"

#include <functional>
#include <string_view>
#include <vector>

namespace hh {

class Object;

class Playhead {
public:
    // Starts at a clip time; the events exactly there fire on the next advance.
    void start(float clipTime);
    // Moves by delta clip seconds (negative: backwards), calling fire for each event
    // crossed, in the order of travel; fire returns false to stop (the player was
    // restarted or switched by the event). Returns false once a clip that does not loop
    // has reached its end in the direction of travel.
    bool advance(float delta, const AnimationClip& clip, const std::function<bool(const AnimationEvent&)>& fire);

    float time() const { return time_; }              // clip time, 0..length
    double travelled() const { return travelled_; }   // clip seconds moved since start, loops included

private:
    float time_ = 0;
    double travelled_ = 0;
    bool inclusive_ = true;
};

// The objects a clip's tracks drive, found once per clip from the playing object.
class TrackBinding {
public:
    void bind(Object& owner, const AnimationClip* clip);  // logs tracks whose path is missing
    // Poses the targets at clipTime. A value a target already has is not written again
    // where nothing follows that transform (no collider on or below it): the write would
    // only mark it moved.
    void apply(float clipTime);
    const AnimationClip* clip() const { return clip_; }
    const std::vector<Ref<Object>>& targets() const { return targets_; }

private:
    // Per track: the key cursor, and the last rotation made from Euler angles.
    struct Sampled {
        Object* target = nullptr;  // the track's object while its handle is alive (read without taking the handle)
        std::size_t cursor = 0;
        bool made = false;
        Vec3 euler{0, 0, 0};
        Quat unit{1, 0, 0, 0};  // fromEuler(euler) as the transform keeps it (normalised)
    };
    const AnimationClip* clip_ = nullptr;
    std::vector<Ref<Object>> targets_;  // one per track; empty where the path was missing
    std::vector<Sampled> sampled_;
};

// "A/B" below from, ".." for a parent, "" or "." for from itself; null when absent.
Object* relativeObject(Object& from, std::string_view path);

// Calls an event's method on its target; logs a missing target (the call logs a missing method).
void fireEvent(Object& owner, const AnimationEvent& e);

}  // namespace hh
