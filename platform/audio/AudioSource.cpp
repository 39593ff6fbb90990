/*
 * Plays an object's sounds through its world's AudioSystem, using one main voice for play() and a
 * list of voices for one-shots. Starting a sound passes on the volume and pan of that moment;
 * after that, audioStep() carries field changes to the playing voices, advances their time, drops
 * finished one-shots and pushes fresh volumes. A source joins the system when enabled, and stops
 * its voices before leaving it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <cmath>

namespace hh {

AudioSystem& AudioSource::audio() const { return AudioSystem::of(world()); }

void AudioSource::play() {
    if (!clip) return logWarn("audio", "{}: play without a clip", object().path());
    if (!isActiveAndEnabled()) return logWarn("audio", "{}: cannot play a disabled or inactive source", object().path());
    audio().start(main_, clip.shared(), effectiveVolume(), loop, ignorePause, effectivePan());
}

void AudioSource::playOneShot(const AssetRef<AudioClip>& c, float volumeScale) {
    if (!c) return logWarn("audio", "{}: one-shot without a clip", object().path());
    if (!isActiveAndEnabled()) return logWarn("audio", "{}: cannot play a disabled or inactive source", object().path());
    // Reuses the slot of a one-shot that has ended but has not yet been erased by audioStep(), and
    // grows the list only when there is none.
    auto slot = std::find_if(shots_.begin(), shots_.end(), [](const Voice& v) { return !v.active; });
    Voice& v = slot != shots_.end() ? *slot : shots_.emplace_back();
    const float scale = std::max(volumeScale, 0.0f);
    audio().start(v, c.shared(), effectiveVolume() * scale, false, ignorePause, effectivePan());
    // Kept with the voice because pushVolumes() works out the source's volume anew and multiplies
    // it by this: volume 0.5 with scale 0.4 is heard at 0.2 before master and distance.
    v.scale = scale;
}

void AudioSource::stop() {
    auto* s = world().service<AudioSystem>();
    if (!s) return;
    s->stop(main_);
    for (auto& v : shots_) s->stop(v);
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    if (main_.active) return true;
    return std::any_of(shots_.begin(), shots_.end(), [](const Voice& v) { return v.active; });
}

float AudioSource::time() const {
    if (!main_.active) return 0;
    // Asks the voice's own clip, since the clip field may already name another one until the end
    // of the frame. A looping voice's elapsed runs on over passes: 5 seconds into a clip of 2
    // reads as 1.
    const float length = main_.clip->length();
    return main_.loop && length > 0 ? std::fmod(main_.elapsed, length) : main_.elapsed;
}

namespace {
// The position comes from the caller, so pushVolumes() fetches it once for both volume and pan.
float volumeAt(const AudioSource& s, const AudioSystem& a, const Vec3& at) {
    return clamp01(s.volume) * a.masterVolume() * a.distanceFactor(at, s.spatialBlend, s.minDistance, s.maxDistance);
}
}  // namespace

float AudioSource::effectiveVolume() const { return volumeAt(*this, audio(), transform().position()); }

float AudioSource::effectivePan() const { return audio().panOf(transform().position(), spatialBlend); }

void AudioSource::playClipAtPoint(const AssetRef<AudioClip>& c, const Vec3& position, float v) {
    World* w = World::currentOrNull();
    if (!w) return logError("audio", "a sound at a point without a world");
    AudioSystem::of(*w).playClipAtPoint(c, position, v);
}

void AudioSource::audioStep(AudioSystem& a, float scaledDt, float realDt) {
    // Comes first, so that a voice of the old clip is neither given the new loop setting nor
    // advanced.
    if (main_.active && main_.clip != clip.shared()) a.stop(main_);
    if (main_.active && main_.loop != loop) {
        if (main_.handle) a.backend().setLoop(main_.handle, loop);
        // With length 2 and elapsed 5, elapsed becomes 1, leaving one second to play; unfolded, it
        // would already lie past the end.
        if (!loop && main_.clip->length() > 0) main_.elapsed = std::fmod(main_.elapsed, main_.clip->length());  // ends after this pass
        main_.loop = loop;
    }
    main_.ignorePause = ignorePause;
    a.advance(main_, scaledDt, realDt);
    for (auto& v : shots_) {
        v.ignorePause = ignorePause;
        a.advance(v, scaledDt, realDt);
    }
    // Erased after advancing, so one-shots that ended in this step get no volume update below.
    std::erase_if(shots_, [](const Voice& v) { return !v.active; });
    pushVolumes(a);
}

void AudioSource::pushVolumes(AudioSystem& a) {
    if (!main_.active && shots_.empty()) return;  // nothing that plays to tell
    const Vec3 at = transform().position();
    const float v = volumeAt(*this, a, at), pan = a.panOf(at, spatialBlend);
    a.push(main_, v, pan);
    for (auto& s : shots_) a.push(s, v * s.scale, pan);
}

void AudioSource::onEnable() {
    // Joins the system before playOnAwake can start a voice.
    audio().add(*this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    // Stops the voices while the source is still listed with the system; stop() also empties the
    // one-shot list, so enabling again starts without old voices.
    stop();
    if (auto* s = world().service<AudioSystem>()) s->remove(*this);
}

HH_REGISTER_COMPONENT(AudioSource) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("ignorePause", &AudioSource::ignorePause)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

}  // namespace hh
