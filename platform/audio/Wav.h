#pragma once
// RIFF WAVE files with 16-bit PCM samples (the format the project's own tools write).

#include "platform/audio/AudioClip.h"

#include <string>

namespace hh {

// Reads mono or stereo (mixed down) 16-bit PCM; on failure sets error to "byte N: what".
bool parseWav(const std::string& bytes, AudioClip& out, std::string& error);
std::string encodeWav(const AudioClip& clip);  // mono 16-bit PCM at the clip's rate

}  // namespace hh
