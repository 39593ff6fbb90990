#pragma once
// Sound clips: mono 16-bit PCM and its rate. Asset kind "sound", loaded by name:
//   "door_open"          sounds/door_open.json, a sound definition (SoundSynth.h),
//                        rendered at AudioClip::kSynthRate (22050 Hz)
//   "sounds/knock.wav"   a name ending in ".wav": a RIFF PCM 16-bit file below the
//                        assets root, kept at its own rate; stereo is mixed down (Wav.h)
// A broken file is reported as "file: /json/pointer: message" (or "file: byte N: ...").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hh {

struct AudioClip {
    static constexpr int kSynthRate = 22050;

    int sampleRate = kSynthRate;
    std::vector<std::int16_t> samples;

    float length() const {  // seconds
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
    int peak() const;  // the largest absolute sample value, 0 for silence
};

// A silent clip of a length, for tests and placeholders.
std::shared_ptr<AudioClip> silentClip(float seconds, int sampleRate = AudioClip::kSynthRate);

}  // namespace hh
