/*
 * Keeps each playing sound as a Voice that is timed here, whether or not a backend voice stands
 * behind it. start() fills the Voice and tries to get a backend handle, advance() counts time and
 * ends the voice, and push() sends volume, pan and pause state where they differ from what was
 * last sent. endFrame() drives this once per frame: sources through their audioStep(), point
 * one-shots directly. Sources and listeners are held as raw pointers, so they must be removed
 * before they are destroyed.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace hh {

namespace {
// Float sums of frame steps fall a hair short of a clip's exact length.
constexpr float kEndSlack = 1e-5f;
constexpr float kPointMinDistance = 1, kPointMaxDistance = 50;
}  // namespace

AudioSystem::AudioSystem(World& w) : world_(w), backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (auto& p : points_) stop(p.voice);
}

AudioSystem& AudioSystem::of(World& w) {
    if (auto* s = w.service<AudioSystem>()) return *s;
    return w.provide(std::make_unique<AudioSystem>(w));
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> b) {
    // Handles belong to the backend that gave them, so they are stopped and zeroed before backend_
    // is replaced, and uploaded_ is emptied for the same reason. The voices stay active, which
    // lets their timing run on without a handle.
    auto silence = [this](Voice& v) {
        if (v.handle) backend_->stopVoice(v.handle);
        v.handle = 0;
    };
    for (auto* s : sources_) {
        silence(s->main_);
        for (auto& v : s->shots_) silence(v);
    }
    for (auto& p : points_) silence(p.voice);
    backend_ = b ? std::move(b) : std::make_unique<SilentAudioBackend>();
    uploaded_.clear();
    // A loop started before the window opened its sound (an ambience, a room tone) goes
    // on in the new backend, from its clip's start; one-shots end silently.
    for (auto* s : sources_) {
        Voice& v = s->main_;
        if (!v.active || !v.loop || !v.clip) continue;
        if (AudioBackend::ClipHandle c = handleOf(v.clip)) v.handle = backend_->startVoice(c, std::max(v.sent, 0.0f), true);
        if (!v.handle) continue;
        if (v.sentPan != 0) backend_->setPan(v.handle, v.sentPan);
        if (v.paused) backend_->pauseVoice(v.handle);
    }
}

void AudioSystem::setMasterVolume(float v) {
    master_ = clamp01(v);
    pushAll();
}

bool AudioSystem::frozen() const { return world_.time().timeScale() == 0; }

float AudioSystem::distanceFactor(const Vec3& p, float blend, float minDistance, float maxDistance) const {
    blend = clamp01(blend);
    const AudioListener* l = listener();
    if (blend <= 0 || !l) return 1;
    const float d = distance(p, l->transform().position());
    const float near = std::max(minDistance, 0.01f);
    // With near 1 and blend 0.5, a distance of 4 gives a rolloff of 0.25 and a factor of 1 - 0.5 +
    // 0.5 × 0.25 = 0.625. The 0.01 floor on near matters for a minDistance of 0, where near / d
    // would be 0 at any distance.
    const float rolloff = d <= near ? 1.0f : d >= maxDistance ? 0.0f : near / d;
    return 1 - blend + blend * rolloff;
}

float AudioSystem::panOf(const Vec3& p, float blend) const {
    blend = clamp01(blend);
    const AudioListener* l = listener();
    if (blend <= 0 || !l) return 0;
    const Vec3 to = p - l->transform().position();
    const float d = glm::length(to);
    // Too close to have a direction; dividing by d would blow up.
    if (d < 1e-4f) return 0;
    const Vec3 right = l->transform().rotation() * Vec3(1, 0, 0);
    // A sound 3 to the right and 4 ahead is 5 away and pans 3 / 5 = 0.6 at full blend. The clamp
    // takes off float rounding beyond 1.
    return blend * std::clamp(glm::dot(to / d, right), -1.0f, 1.0f);
}

void AudioSystem::add(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}
void AudioSystem::remove(AudioSource& s) { std::erase(sources_, &s); }
// listener() returns the front entry, so the listener added first is the one heard, and removing
// it hands over to the next.
void AudioSystem::add(AudioListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}
void AudioSystem::remove(AudioListener& l) { std::erase(listeners_, &l); }

// The map is keyed by the clip's address and also holds a shared pointer to it, so the address
// cannot be reused by another clip while the entry exists. A refused upload is stored as 0, which
// keeps the warning to one per clip and backend.
AudioBackend::ClipHandle AudioSystem::handleOf(const std::shared_ptr<const AudioClip>& clip) {
    auto it = uploaded_.find(clip.get());
    if (it != uploaded_.end()) return it->second.second;
    AudioBackend::ClipHandle h = backend_->upload(*clip);
    if (!h) logWarn("audio", "the backend cannot take a clip of {} samples at {} Hz", clip->frames(), clip->sampleRate);
    uploaded_[clip.get()] = {clip, h};
    return h;
}

// True means the voice is being timed, even if the backend gave no handle. With a null clip the
// result is false, but a voice that was active has been stopped by then.
bool AudioSystem::start(Voice& v, std::shared_ptr<const AudioClip> clip, float volume, bool loop, bool ignorePause, float pan) {
    if (v.active) stop(v);
    if (!clip) return false;
    // This also puts scale back to 1, so a caller that wants another scale sets it after start().
    v = Voice{};
    v.clip = std::move(clip);
    v.loop = loop;
    v.ignorePause = ignorePause;
    v.active = true;
    v.sent = volume;
    if (AudioBackend::ClipHandle c = handleOf(v.clip)) v.handle = backend_->startVoice(c, volume, loop);
    if (v.handle && pan != 0) backend_->setPan(v.handle, pan);
    v.sentPan = pan;
    if (frozen() && !ignorePause) {
        if (v.handle) backend_->pauseVoice(v.handle);
        v.paused = true;
    }
    return true;
}

void AudioSystem::stop(Voice& v) {
    if (v.handle) backend_->stopVoice(v.handle);
    v.handle = 0;
    v.active = false;
}

void AudioSystem::push(Voice& v, float volume, float pan) {
    if (!v.active) return;
    const bool pause = frozen() && !v.ignorePause;
    if (v.handle && volume != v.sent) backend_->setVolume(v.handle, volume);
    if (v.handle && pan != v.sentPan) backend_->setPan(v.handle, pan);
    v.sentPan = pan;
    if (v.handle && pause != v.paused) pause ? backend_->pauseVoice(v.handle) : backend_->resumeVoice(v.handle);
    // Recorded without a handle too, since setBackend() restarts loops from sent, sentPan and
    // paused.
    v.sent = volume;
    v.paused = pause;
}

void AudioSystem::advance(Voice& v, float scaledDt, float realDt) {
    if (!v.active) return;
    v.elapsed += v.ignorePause ? realDt : scaledDt;
    if (!v.loop && v.elapsed + kEndSlack >= v.clip->length()) stop(v);
}

void AudioSystem::playClipAtPoint(const AssetRef<AudioClip>& clip, const Vec3& position, float volume) {
    if (!clip) return logWarn("audio", "a sound at a point without a clip");
    PointVoice p{Voice{}, position, clamp01(volume)};
    start(p.voice, clip.shared(), p.volume * master_ * distanceFactor(position, 1, kPointMinDistance, kPointMaxDistance),
          false, false, panOf(position, 1));
    points_.push_back(std::move(p));
}

void AudioSystem::pushAll() {
    for (auto* s : sources_) s->pushVolumes(*this);
    for (auto& p : points_) push(p.voice, p.volume * master_ * distanceFactor(p.position, 1, kPointMinDistance, kPointMaxDistance), panOf(p.position, 1));
}

void AudioSystem::endFrame(World& w) {
    const float scaled = w.time().deltaTime(), real = w.time().unscaledDeltaTime();
    // Walking a copy keeps the iteration valid when a step adds a source; that source gets its
    // first step next frame.
    sourcePass_.assign(sources_.begin(), sources_.end());
    for (auto* s : sourcePass_) s->audioStep(*this, scaled, real);
    sourcePass_.clear();
    for (auto& p : points_) advance(p.voice, scaled, real);
    // Erasing a PointVoice does not stop its backend voice; advance() has already done that for
    // the ones that ended.
    std::erase_if(points_, [](const PointVoice& p) { return !p.voice.active; });
    for (auto& p : points_) push(p.voice, p.volume * master_ * distanceFactor(p.position, 1, kPointMinDistance, kPointMaxDistance), panOf(p.position, 1));
}

}  // namespace hh
