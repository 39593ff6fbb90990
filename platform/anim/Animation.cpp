/*
 * Plays one of a list of named clips by moving a playhead, firing the events it passes and then
 * posing the bound tracks. play picks the slot and binds its tracks; advance does the work of each
 * frame, while onEnable and onDisable add the component to the AnimationSystem and remove it.
 * playing_ is the index of the running slot, or -1. generation_ changes whenever play starts a
 * clip or stop is called, which is how advance notices that an event handler did either.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace hh {

namespace {
// playingClip returns a reference, so the empty name must be an object that outlives the call.
const std::string kNone;
}

// The first match wins, so a later slot with the same name cannot be reached by name.
int Animation::find(std::string_view name, bool logMissing) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].slotName() == name) return static_cast<int>(i);
    if (logMissing) logWarn("anim", "{}: no clip '{}'", object().path(), name);
    return -1;
}

bool Animation::play(std::string_view name) {
    int i = find(name, true);
    if (i < 0) return false;
    // Returns before generation_ changes, so an event that plays its own clip again does not cut
    // the current advance short.
    if (i == playing_) return true;
    const auto& clip = clips[static_cast<size_t>(i)].data();
    if (!clip) {
        logWarn("anim", "{}: clip slot '{}' has neither a clip nor an inline clip", object().path(), name);
        return false;
    }
    playing_ = i;
    // At a negative speed the playhead runs backwards, so a 1 s clip starts at 1.0 instead of 0.
    head_.start(clips[static_cast<size_t>(i)].speed < 0 ? clip->length : 0.0f);
    tracks_.bind(object(), clip.get());
    ++generation_;
    return true;
}

void Animation::stop() {
    playing_ = -1;
    ++generation_;
}

bool Animation::isPlaying(std::string_view name) const {
    return playing_ >= 0 && clips[static_cast<size_t>(playing_)].slotName() == name;
}

const std::string& Animation::playingClip() const {
    return playing_ >= 0 ? clips[static_cast<size_t>(playing_)].slotName() : kNone;
}

float Animation::time() const { return playing_ >= 0 ? head_.time() : 0.0f; }

float Animation::clipLength(std::string_view name) const {
    int i = find(name, true);
    if (i < 0) return 0;
    const auto& clip = clips[static_cast<size_t>(i)].data();
    return clip ? clip->length : 0.0f;
}

float Animation::speed(std::string_view name) const {
    int i = find(name, true);
    return i < 0 ? 1.0f : clips[static_cast<size_t>(i)].speed;
}

void Animation::setSpeed(std::string_view name, float s) {
    int i = find(name, true);
    if (i >= 0) clips[static_cast<size_t>(i)].speed = s;
}

void Animation::addClip(std::string name, std::shared_ptr<const AnimationClip> clip, float s) {
    int i = find(name, false);
    if (i < 0) {
        clips.push_back({});
        i = static_cast<int>(clips.size()) - 1;
    }
    ClipSlot& slot = clips[static_cast<size_t>(i)];
    // Cleared first because data prefers the asset clip: one left in a replaced slot would hide
    // the new inline clip.
    slot = ClipSlot{};
    slot.name = std::move(name);
    slot.inlineClip.clip = std::move(clip);
    slot.speed = s;
    if (i == playing_) stop();  // its clip is gone
}

void Animation::advance(float dt) {
    // clips is public and may have shrunk since play, so the index is checked again.
    if (playing_ < 0 || static_cast<size_t>(playing_) >= clips.size()) return;
    const ClipSlot& slot = clips[static_cast<size_t>(playing_)];
    const std::shared_ptr<const AnimationClip> clip = slot.data();  // kept: an event may replace the slot
    if (!clip) {
        playing_ = -1;
        return;
    }
    const unsigned generation = generation_;
    bool running = head_.advance(dt * slot.speed, *clip, [&](const AnimationEvent& e) {
        fireEvent(object(), e);
        return generation_ == generation && isActiveAndEnabled();
    });
    // After a stop, a new play or a disable from an event, running belongs to the old clip; going
    // on could set playing_ to -1 and end the clip just started.
    if (generation_ != generation || !isActiveAndEnabled()) return;
    tracks_.apply(head_.time());
    if (!running) playing_ = -1;
}

void Animation::onEnable() { AnimationSystem::of(world()).add(*this); }

void Animation::start() {
    if (playAutomatically && !clips.empty()) play(clips.front().slotName());
}

void Animation::onDisable() {
    if (auto* s = world().service<AnimationSystem>()) s->remove(*this);
}

void Codec<InlineClip>::read(const json& v, InlineClip& out, LoadContext& ctx, const std::string& p) {
    auto clip = std::make_shared<AnimationClip>();
    bool ok = true;
    readClip(v, p, *clip, [&](const std::string& pointer, const std::string& message) {
        ctx.error(pointer, message);
        ok = false;
    });
    // A clip with any fault is dropped and out keeps what it had.
    if (ok) out.clip = clip;
}

json Codec<InlineClip>::write(const InlineClip& c) { return c.clip ? writeClip(*c.clip) : json(nullptr); }

HH_REGISTER_STRUCT(ClipSlot) {
    c.field("name", &ClipSlot::name)
        .field("clip", &ClipSlot::clip)
        .field("inline", &ClipSlot::inlineClip)
        .field("speed", &ClipSlot::speed);
}

HH_REGISTER_COMPONENT(Animation) {
    c.field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .method("Play", &Animation::Play)
        .method("Stop", &Animation::stop);
}

}  // namespace hh
