#pragma once
// What makes the sound. The desktop client implements this on SDL_mixer; the silent
// backend, the default, takes every call and plays nothing. Timing (how long a voice
// plays, pausing at time scale 0) is kept by the audio model (AudioSystem.h), never by a
// backend, so every flag behaves the same with either.
//
// Volumes are 0..1 and already include the master volume. The audio system keeps every
// uploaded clip alive and unchanged for the backend's lifetime. Calls naming a voice
// that has finished, was stopped or never existed are ignored.

#include "platform/audio/AudioClip.h"

namespace hh {

class AudioBackend {
public:
    using ClipHandle = int;   // > 0; 0 for none
    using VoiceHandle = int;  // > 0; 0 for none

    virtual ~AudioBackend() = default;

    virtual ClipHandle upload(const AudioClip& clip) = 0;  // once per clip; 0 when it cannot take it
    virtual VoiceHandle startVoice(ClipHandle clip, float volume, bool loop) = 0;  // 0 when no voice is free
    virtual void stopVoice(VoiceHandle v) = 0;
    virtual void setVolume(VoiceHandle v, float volume) = 0;
    virtual void setLoop(VoiceHandle v, bool loop) = 0;  // off: the voice ends after its current pass
    virtual void pauseVoice(VoiceHandle v) = 0;
    virtual void resumeVoice(VoiceHandle v) = 0;
    // Where the voice is heard between the ears: -1 left only, 0 both alike, +1 right
    // only. A new voice starts at 0. A backend without stereo may ignore it.
    virtual void setPan(VoiceHandle v, float pan) {
        (void)v;
        (void)pan;
    }
};

class SilentAudioBackend final : public AudioBackend {
public:
    ClipHandle upload(const AudioClip&) override { return ++clips_; }
    VoiceHandle startVoice(ClipHandle, float, bool) override { return ++voices_; }
    void stopVoice(VoiceHandle) override {}
    void setVolume(VoiceHandle, float) override {}
    void setLoop(VoiceHandle, bool) override {}
    void pauseVoice(VoiceHandle) override {}
    void resumeVoice(VoiceHandle) override {}

private:
    int clips_ = 0;
    int voices_ = 0;
};

}  // namespace hh
