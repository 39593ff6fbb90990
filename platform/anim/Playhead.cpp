/*
 * Moves a clip's time, fires the events it crosses and poses objects from the clip's tracks.
 * advance() cuts a signed step into stretches at the clip's ends and hands each one to fireUp or
 * fireDown, which call back for the events in order of travel. TrackBinding keeps two lists with
 * one entry per track, filled by bind() and read by apply() at a given clip time. Track paths and
 * event targets are both resolved by relativeObject().
 */
#include "platform/anim/Playhead.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <cmath>
#include <cstring>

namespace hh {

namespace {

// A tiny looping clip under a long frame would otherwise fire its events thousands of times.
constexpr int kMaxWrapsPerAdvance = 64;

// Fires the events in [lo, hi] going up (lo itself only when inclusive). False when fire stopped.
bool fireUp(const AnimationClip& clip, float lo, float hi, bool inclusive, const std::function<bool(const AnimationEvent&)>& fire) {
    // Relies on clip.events being in rising time order: the first one past hi ends the scan. When
    // lo is excluded, the previous step already reached it, so its events do not fire twice.
    for (auto& e : clip.events) {
        if (e.time < lo || (e.time == lo && !inclusive)) continue;
        if (e.time > hi) break;
        if (!fire(e)) return false;
    }
    return true;
}

// Fires the events in [lo, hi] going down (hi itself only when inclusive).
bool fireDown(const AnimationClip& clip, float lo, float hi, bool inclusive, const std::function<bool(const AnimationEvent&)>& fire) {
    for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it) {
        if (it->time > hi || (it->time == hi && !inclusive)) continue;
        if (it->time < lo) break;
        if (!fire(*it)) return false;
    }
    return true;
}

}  // namespace

void Playhead::start(float clipTime) {
    time_ = clipTime;
    travelled_ = 0;
    inclusive_ = true;
}

bool Playhead::advance(float delta, const AnimationClip& clip, const std::function<bool(const AnimationEvent&)>& fire) {
    const float length = clip.length;
    // A looping clip of length 0 counts as not looping: its passes would use up nothing of
    // remaining, and the loop could not finish by itself.
    const bool loop = clip.loop && length > 0;
    travelled_ += std::abs(delta);
    bool inclusive = inclusive_;
    // Cleared before any event runs: an event that calls start() sets it again, and the return
    // after a false from fire leaves that new state untouched.
    inclusive_ = false;
    float remaining = std::abs(delta);

    if (delta >= 0) {
        for (int wraps = 0;; ++wraps) {
            float end = time_ + remaining;
            // With length 2, time_ 1.5 and delta 1, end is 2.5: the events after 1.5 up to 2 fire,
            // remaining becomes 0.5, and the next round fires those from 0 to 0.5.
            if (!loop || end < length) {
                end = std::min(end, length);
                if (!fireUp(clip, time_, end, inclusive, fire)) return true;
                time_ = end;
                return loop || time_ < length;
            }
            if (wraps == kMaxWrapsPerAdvance) {
                // time_ is 0 at this point, so what remains modulo the length is the new position;
                // events in the passes skipped here do not fire.
                time_ = std::fmod(remaining, length);
                return true;
            }
            if (!fireUp(clip, time_, length, inclusive, fire)) return true;
            remaining -= length - time_;
            time_ = 0;
            inclusive = true;  // events at 0 belong to the next pass
            // The step ended exactly on the loop point. Events at 0 have not fired yet, so the
            // next advance has to include them.
            if (remaining <= 0) {
                inclusive_ = true;
                return true;
            }
        }
    }
    for (int wraps = 0;; ++wraps) {
        float end = time_ - remaining;
        // The mirror of the forward case: with length 2, time_ 0.5 and delta -1, the events below
        // 0.5 down to 0 fire, time_ jumps to 2 and the second round ends at 1.5.
        if (!loop || end > 0) {
            end = std::max(end, 0.0f);
            if (!fireDown(clip, end, time_, inclusive, fire)) return true;
            time_ = end;
            return loop || time_ > 0;
        }
        if (wraps == kMaxWrapsPerAdvance) {
            time_ = length - std::fmod(remaining, length);
            return true;
        }
        if (!fireDown(clip, 0, time_, inclusive, fire)) return true;
        remaining -= time_;
        time_ = length;
        inclusive = true;
        if (remaining <= 0) {
            inclusive_ = true;
            return true;
        }
    }
}

void TrackBinding::bind(Object& owner, const AnimationClip* clip) {
    // Only the pointer is kept, so the clip must outlive the binding or be replaced by another
    // bind().
    clip_ = clip;
    targets_.clear();
    sampled_.clear();
    if (!clip) return;
    targets_.resize(clip->tracks.size());
    sampled_.resize(clip->tracks.size());
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        Object* o = relativeObject(owner, clip->tracks[i].path);
        if (!o) logWarn("anim", "{}: no object '{}' for a track", owner.path(), clip->tracks[i].path);
        targets_[i] = o;
        sampled_[i].target = o;
    }
}

namespace {
// Bit for bit: +0 and -0 differ here, as they may in what is computed from them.
template <class T>
bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void TrackBinding::apply(float clipTime) {
    if (!clip_) return;
    for (size_t i = 0; i < targets_.size() && i < clip_->tracks.size() && i < sampled_.size(); ++i) {
        Sampled& s = sampled_[i];
        // The raw pointer is used only while the handle reports its object alive, so a target
        // destroyed after bind() is skipped.
        Object* o = targets_[i].alive() ? s.target : nullptr;
        if (!o) continue;
        const TransformTrack& t = clip_->tracks[i];
        const Vec3 v = t.sample(clipTime, s.cursor);
        Transform& tf = o->transform();
        const bool followed = tf.followed();
        switch (t.property) {
            case TrackProperty::Position:
                if (followed || !same(tf.localPosition(), v)) tf.setLocalPosition(v);
                break;
            case TrackProperty::Rotation:
                // The quaternion is rebuilt only when the sampled angles change; made covers the
                // first sample, when euler holds nothing sampled yet.
                if (!s.made || !same(s.euler, v)) {
                    s.made = true;
                    s.euler = v;
                    s.unit = glm::normalize(fromEuler(v));
                }
                if (followed || !same(tf.localRotation(), s.unit)) tf.setLocalUnitRotation(s.unit);
                break;
            case TrackProperty::Scale:
                if (followed || !same(tf.localScale(), v)) tf.setLocalScale(v);
                break;
        }
    }
}

Object* relativeObject(Object& from, std::string_view path) {
    Object* at = &from;
    while (at && !path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skipping empty parts lets "A//B" and "A/" mean "A/B" and "A".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent();
            continue;
        }
        Transform* next = at->transform().find(part);
        at = next ? &next->object() : nullptr;
    }
    return at;
}

void fireEvent(Object& owner, const AnimationEvent& e) {
    Object* target = e.target.empty() ? &owner : relativeObject(owner, e.target);
    if (!target) {
        logWarn("anim", "{}: event '{}' has no target '{}'", owner.path(), e.method, e.target);
        return;
    }
    callMethod(*target, "", e.method, e.arg);
}

}  // namespace hh
