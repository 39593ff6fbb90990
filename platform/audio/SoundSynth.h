#pragma once
// Sound definitions: the project's sounds are small synthesiser scores in
// sounds/<name>.json, rendered to mono PCM at 22050 Hz when their samples are first
// needed (the definition is checked, and its length known, when it is loaded).
//
//   {"gain": 0.9,          overall gain, default 1
//    "length": 0.6,        seconds; default: where the last part ends (at most 20)
//    "seed": 3,            noise seed, default 1 (the same definition renders the same samples)
//    "parts": [
//      {"tone": "sine",    "sine", "square", "saw" or "triangle"
//       "frequency": 880, "glideTo": 440,          Hz; the glide is linear over the part
//       "vibrato": {"rate": 6, "depth": 0.03},     Hz, fraction of the frequency
//       "start": 0, "duration": 0.3, "gain": 0.5,
//       "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.1},
//       "repeat": 3, "every": 0.25},               the part again every 0.25 s, 3 times in all
//      {"noise": "pink",   "white", "pink" (softer highs) or "brown" (a rumble)
//       "lowpass": 2000, "highpass": 100, "duration": 0.1}]}
//
// A part without "start" begins where the previous part (all its repeats) ends, so a
// list of parts is a sequence; parts with a start are layers. The envelope rises over
// the attack, falls to the sustain level over the decay and fades out over the release
// at the end of each repeat; when attack + decay + release exceed the duration they are
// shortened in proportion. Default envelope: attack 0.005, decay 0, sustain 1,
// release 0.02. Layers are summed and clipped to full scale.

#include "platform/audio/AudioClip.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace hh {

using SoundErrorSink = std::function<void(const std::string& pointer, const std::string& message)>;

// Checks a definition and makes its clip, to be rendered the first time its samples are
// asked for; reports every fault with its JSON pointer. False when there was one.
bool readSound(const nlohmann::json& definition, AudioClip& out, const SoundErrorSink& error);
// The same, rendered at once.
bool renderSound(const nlohmann::json& definition, AudioClip& out, const SoundErrorSink& error);

}  // namespace hh
