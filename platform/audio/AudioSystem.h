#pragma once
// The world's audio model, made on first use. It holds the backend (silent by default;
// the desktop client sets the SDL_mixer one), the master volume, the listener and the
// one-shots played at a point, and keeps the timing of every voice: at the end of each
// frame voices advance on scaled time (sources marked ignorePause on real time), end
// after their clip's length unless they loop, and are paused in the backend while the
// time scale is 0. Field changes of sources (clip, loop, volume, position) reach their
// voices there too.

#include "platform/audio/AudioBackend.h"
#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/core/Service.h"

#include <map>
#include <memory>
#include <vector>

namespace hh {

class AudioListener;
class AudioSource;
class World;

// One sound playing: a source's clip or one-shot, or a one-shot at a point.
struct Voice {
    std::shared_ptr<const AudioClip> clip;
    AudioBackend::VoiceHandle handle = 0;  // 0 while silent (no backend voice)
    float elapsed = 0;                     // seconds played
    float scale = 1;                       // one-shot volume scale
    float sent = -1;                       // volume last given to the backend
    float sentPan = 0;                     // pan last given to the backend
    bool loop = false;
    bool ignorePause = false;
    bool paused = false;
    bool active = false;
};

class AudioSystem : public Service {
public:
    explicit AudioSystem(World& w);
    ~AudioSystem() override;
    static AudioSystem& of(World& w);

    // Voices playing on the old backend are stopped there. Looping source voices start
    // again in the new one (from their clip's start, at their volume, pan and pause);
    // the others play on silently.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    float masterVolume() const { return master_; }
    void setMasterVolume(float v);  // clamped to 0..1; reaches every playing voice at once

    // A one-shot at a world position, heard by distance to the listener (full volume
    // within 1, falling as 1/distance, silent beyond 50) and from its side.
    void playClipAtPoint(const AssetRef<AudioClip>& clip, const Vec3& position, float volume = 1);

    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
    // 1 - blend + blend × (distance rolloff), by the distance from p to the listener; 1 without one.
    float distanceFactor(const Vec3& p, float blend, float minDistance, float maxDistance) const;
    // blend × how far to the listener's right p lies (the sine of its bearing): -1 straight
    // to the left, +1 straight to the right; 0 without a listener or at the listener.
    float panOf(const Vec3& p, float blend) const;
    bool frozen() const;  // the time scale is 0

    // For sources and listeners.
    void add(AudioSource& s);
    void remove(AudioSource& s);
    void add(AudioListener& l);
    void remove(AudioListener& l);
    bool start(Voice& v, std::shared_ptr<const AudioClip> clip, float volume, bool loop, bool ignorePause, float pan = 0);
    void stop(Voice& v);
    void push(Voice& v, float volume, float pan = 0);  // volume, pan and pause state to the backend, when changed
    void advance(Voice& v, float scaledDt, float realDt);  // ends a finished voice

    void endFrame(World& w) override;

private:
    struct PointVoice {
        Voice voice;
        Vec3 position;
        float volume;
    };
    AudioBackend::ClipHandle handleOf(const std::shared_ptr<const AudioClip>& clip);
    void pushAll();

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, AudioBackend::ClipHandle>> uploaded_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> sourcePass_;  // the end-of-frame pass walks a copy (kept: no allocation per frame)
    std::vector<AudioListener*> listeners_;
    std::vector<PointVoice> points_;
    float master_ = 1;
};

}  // namespace hh
