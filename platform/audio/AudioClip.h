#pragma once
// Sound clips: mono 16-bit PCM and its rate. Asset kind "sound", loaded by name:
//   "door_open"          sounds/door_open.json, a sound definition (SoundSynth.h),
//                        rendered at AudioClip::kSynthRate (22050 Hz) the first time
//                        its samples are asked for: loading checks the definition and
//                        knows the length, so a headless run never synthesises
//   "sounds/knock.wav"   a name ending in ".wav": a RIFF PCM 16-bit file below the
//                        assets root, kept at its own rate; stereo is mixed down (Wav.h)
// A broken file is reported as "file: /json/pointer: message" (or "file: byte N: ...").

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hh {

struct AudioClip {
    static constexpr int kSynthRate = 22050;
    using Renderer = std::function<std::vector<std::int16_t>()>;

    int sampleRate = kSynthRate;

    AudioClip() = default;
    AudioClip(int rate, std::vector<std::int16_t> samples) : sampleRate(rate), samples_(std::move(samples)) {}
    // A clip of `frames` samples that `render` makes on the first call of samples(), once
    // (also when several threads ask at once). render must return exactly `frames` samples.
    static AudioClip deferred(int rate, std::size_t frames, Renderer render);

    const std::vector<std::int16_t>& samples() const;
    std::vector<std::int16_t>& samples();  // to write them; a deferred clip is rendered first
    std::size_t frames() const;             // never renders
    bool rendered() const;                  // false while a deferred clip waits for its first use

    float length() const {  // seconds; never renders
        return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f;
    }
    int peak() const;  // the largest absolute sample value, 0 for silence

private:
    struct Deferred;
    std::vector<std::int16_t> samples_;
    std::shared_ptr<Deferred> deferred_;  // shared by copies: the render happens once for all
};

// A silent clip of a length, for tests and placeholders.
std::shared_ptr<AudioClip> silentClip(float seconds, int sampleRate = AudioClip::kSynthRate);

}  // namespace hh
