#pragma once
// A sound source on an object. play() runs its clip from the start (looping when
// `loop`); playOneShot() layers a clip over whatever plays, once. isPlaying() is true
// while any of its sounds plays, timed by the clip lengths on scaled time whether or
// not a backend makes sound: a looping clip plays until stopped, everything stands
// still at time scale 0 (ignorePause: runs on real time and is never paused, for the
// interface's own sounds). Disabling the source or deactivating its object stops it;
// becoming enabled and active with playOnAwake plays its clip.
//
// Heard volume = volume (clamped to 0..1) × one-shot scale × the master volume
// (AudioListener::volume) × the distance factor: with spatialBlend above 0, full within
// minDistance of the listener, falling as minDistance / distance, silent past maxDistance.
// With spatialBlend above 0 it is also heard from its side: pan = blend × the sine of
// its bearing from the listener (-1 left, +1 right).
// Field changes reach playing sounds at the end of the frame; changing `clip` stops
// the sound of the old clip.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

#include <vector>

namespace hh {

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool ignorePause = false;
    float spatialBlend = 0;  // 0: the same everywhere, 1: fully by distance
    float minDistance = 1;
    float maxDistance = 50;

    void play();  // logs and does nothing without a clip
    void playOneShot(const AssetRef<AudioClip>& c, float volumeScale = 1);  // logs and does nothing without a clip
    void stop();  // every sound of this source
    bool isPlaying() const;
    float time() const;  // seconds into the clip started by play(), 0 when it does not play

    float effectiveVolume() const;  // as heard, before any one-shot scale
    float effectivePan() const;     // -1 (left) .. +1 (right), as heard

    // A one-shot at a position in the current world (see AudioSystem::playClipAtPoint).
    static void playClipAtPoint(const AssetRef<AudioClip>& c, const Vec3& position, float volume = 1);

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    AudioSystem& audio() const;
    // End of frame: field changes, timing, volumes. Its system is passed in: a look-up per
    // source and frame is what the pass would mostly cost.
    void audioStep(AudioSystem& a, float scaledDt, float realDt);
    void pushVolumes(AudioSystem& a);

    Voice main_;
    std::vector<Voice> shots_;
};

}  // namespace hh
