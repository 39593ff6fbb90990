// WAV files: RIFF chunks, the format chunk and the samples.
#include "fuzz/FuzzMain.h"
#include "platform/audio/Wav.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    hh::AudioClip clip;
    std::string error;
    if (hh::parseWav(bytes, clip, error)) {
        // What was read writes back and reads again the same.
        hh::AudioClip again;
        if (!hh::parseWav(hh::encodeWav(clip), again, error) || again.samples != clip.samples) __builtin_trap();
    }
    return 0;
}
