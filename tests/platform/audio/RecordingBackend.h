/*
 * Stands in for a real audio device by writing every call into two public maps that a test reads
 * afterwards. Uploading a clip gives the handle that starting a voice takes, and the voice's
 * handle then leads each later change to its entry. Stopped voices stay in the map, so a test can
 * still inspect them.
 */
#pragma once
// An audio backend that keeps what it was told, for the tests of the audio model.

#include "platform/audio/AudioBackend.h"

#include <map>
#include <vector>

namespace hh::test {

class RecordingBackend final : public AudioBackend {
public:
    struct VoiceState {
        ClipHandle clip = 0;
        float volume = 0;
        bool loop = false;
        float pan = 0;
        bool paused = false;
        bool stopped = false;
    };
    std::map<ClipHandle, const AudioClip*> clips;
    std::map<VoiceHandle, VoiceState> voices;  // every voice ever started, by handle (start order)

    ClipHandle upload(const AudioClip& c) override {
        // Keeps only the clip's address and reads no samples, so the clip must outlive its use
        // here. Handles count from 1.
        clips[++nextClip_] = &c;
        return nextClip_;
    }
    VoiceHandle startVoice(ClipHandle c, float volume, bool loop) override {
        voices[++nextVoice_] = VoiceState{c, volume, loop};
        return nextVoice_;
    }
    void stopVoice(VoiceHandle v) override { at(v).stopped = true; }
    void setVolume(VoiceHandle v, float volume) override { at(v).volume = volume; }
    void setLoop(VoiceHandle v, bool loop) override { at(v).loop = loop; }
    void pauseVoice(VoiceHandle v) override { at(v).paused = true; }
    void resumeVoice(VoiceHandle v) override { at(v).paused = false; }
    void setPan(VoiceHandle v, float pan) override { at(v).pan = pan; }

    std::vector<float> soundingVolumes() const {  // voices not stopped, in start order
        std::vector<float> out;
        for (auto& [h, v] : voices)
            if (!v.stopped) out.push_back(v.volume);
        return out;
    }
    // Needs at least one started voice.
    const VoiceState& last() const { return voices.rbegin()->second; }

private:
    VoiceState& at(VoiceHandle v) {
        // Calls with an unknown handle land here, so they neither throw nor add a voice.
        static VoiceState unknown;
        auto it = voices.find(v);
        return it == voices.end() ? unknown : it->second;
    }
    int nextClip_ = 0;
    int nextVoice_ = 0;
};

}  // namespace hh::test
