#pragma once
// Local to the desktop client: the audio backend on SDL_mixer. Clips are converted
// once to the mixer's own format; each voice plays on a mixer channel. A loop switched
// off ends after the pass that is playing; a loop switched on for a voice that is
// already playing starts over once its pass ends (within a frame).

#include "platform/audio/AudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hh {

class MixerAudio final : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    // Null with the reason when no audio device opens.
    static std::unique_ptr<MixerAudio> open(std::string& error);
    ~MixerAudio() override;

    ClipHandle upload(const AudioClip& clip) override;
    VoiceHandle startVoice(ClipHandle clip, float volume, bool loop) override;
    void stopVoice(VoiceHandle v) override;
    void setVolume(VoiceHandle v, float volume) override;
    void setLoop(VoiceHandle v, bool loop) override;
    void pauseVoice(VoiceHandle v) override;
    void resumeVoice(VoiceHandle v) override;
    void setPan(VoiceHandle v, float pan) override;

    void pump();                        // once a frame: restarts voices that were switched to loop
    bool playing(VoiceHandle v) const;  // still sounding (paused counts)

private:
    MixerAudio() = default;
    struct Clip {
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
        Uint32 lengthMs = 0;
    };
    struct VoiceState {
        int channel = -1;
        ClipHandle clip = 0;
        bool loop = false;
        bool mixerLoops = false;   // the channel was started to repeat forever
        bool restartAsLoop = false;
        Uint32 startedAt = 0;   // SDL ticks
        Uint32 pausedAt = 0;    // 0 while not paused
        Uint32 pausedFor = 0;
    };
    VoiceState* find(VoiceHandle v);
    const VoiceState* find(VoiceHandle v) const;

    int frequency_ = 0;
    Uint16 format_ = 0;
    int channels_ = 0;
    std::map<ClipHandle, Clip> clips_;
    std::map<VoiceHandle, VoiceState> voices_;
    VoiceHandle owner_[kChannels] = {};
    ClipHandle nextClip_ = 0;
    VoiceHandle nextVoice_ = 0;
    bool ownsAudio_ = false;
};

}  // namespace hh
