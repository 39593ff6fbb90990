// Sound definitions (sounds/<name>.json), parsed and rendered as the sound loader does.
#include "fuzz/FuzzMain.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/JsonText.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::string error;
    if (!hh::parseJsonText(text, doc, error)) return 0;
    hh::AudioClip clip;
    bool faults = false;
    bool ok = hh::renderSound(doc, clip, [&](const std::string&, const std::string&) { faults = true; });
    if (ok == faults) std::abort();  // success exactly when nothing was reported
    return 0;
}
