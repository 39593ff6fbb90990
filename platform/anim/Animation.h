#pragma once
// The clip player: named clips (AnimationClip.h) played one at a time on its object and
// its children (doors, the camera's head bob and hit clips, screen overlays). It
// advances in the world's animation phase on scaled time times the clip's speed, so it
// stands still at time scale 0 and while disabled. A clip that does not loop plays for
// its length (divided by |speed|), is left at its last pose and stops; a negative speed
// plays it from its end back to its start (a door closing on its opening clip).
//
// In a scene: {"type": "Animation", "clips": [
//     {"name": "Open", "clip": "door_swing"},
//     {"name": "Close", "clip": "door_swing", "speed": -1},
//     {"name": "Rattle", "inline": {"length": 0.3, "tracks": [...]}}],
//   "playAutomatically": false}
// A slot without a name is named after its clip asset.

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Playhead.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace hh {

struct ClipSlot {
    std::string name;
    AssetRef<AnimationClip> clip;
    InlineClip inlineClip;  // used when clip is not set
    float speed = 1;

    const std::shared_ptr<const AnimationClip>& data() const { return clip ? clip.shared() : inlineClip.clip; }
    const std::string& slotName() const { return name.empty() ? clip.name() : name; }
};

class Animation : public Component {
public:
    std::vector<ClipSlot> clips;
    bool playAutomatically = false;  // plays the first clip when it first starts

    // Plays a clip from its start (its end at a negative speed), stopping any other.
    // The clip already playing keeps playing undisturbed, so calling this every frame
    // is fine. False (logged) for an unknown clip.
    bool play(std::string_view name);
    void stop();                                 // the pose stays where it is
    bool isPlaying() const { return playing_ >= 0; }
    bool isPlaying(std::string_view name) const;
    const std::string& playingClip() const;      // empty when none
    float time() const;                          // clip time of the playing clip, seconds

    float clipLength(std::string_view name) const;  // seconds at speed 1; 0 (logged) for an unknown clip
    float speed(std::string_view name) const;
    void setSpeed(std::string_view name, float speed);  // also for the clip playing now
    // Adds or replaces a clip slot in code.
    void addClip(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);

    // For scene event lists: "Play" (clip name) and "Stop".
    void Play(std::string name) { play(name); }

    // Called by the animation system.
    void advance(float dt);

    void onEnable() override;
    void start() override;
    void onDisable() override;

private:
    int find(std::string_view name, bool logMissing) const;

    int playing_ = -1;
    Playhead head_;
    TrackBinding tracks_;
    unsigned generation_ = 0;
};

template <>
struct Codec<InlineClip> {
    static void read(const json& v, InlineClip& out, LoadContext& ctx, const std::string& p);
    static json write(const InlineClip& c);
};

}  // namespace hh
