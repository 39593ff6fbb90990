#include "platform/audio/AudioClip.h"

#include "platform/audio/SoundSynth.h"
#include "platform/audio/Wav.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"

#include <cmath>
#include <cstdlib>

namespace hh {

int AudioClip::peak() const {
    int p = 0;
    for (auto s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

std::shared_ptr<AudioClip> silentClip(float seconds, int sampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = sampleRate;
    c->samples.assign(static_cast<size_t>(std::lround(std::max(seconds, 0.0f) * static_cast<float>(sampleRate))), 0);
    return c;
}

namespace {

std::shared_ptr<const void> loadWav(Assets& assets, const std::string& file, std::string& error) {
    std::string bytes;
    if (!assets.readText(file, bytes, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    std::string why;
    if (!parseWav(bytes, *clip, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    return clip;
}

std::shared_ptr<const void> loadDefinition(Assets& assets, const std::string& file, std::string& error) {
    std::string text;
    if (!assets.readText(file, text, error)) return nullptr;
    nlohmann::json doc;
    if (std::string why; !parseJsonText(text, doc, why)) {
        error = file + ": /: " + why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    std::string faults;
    bool ok = renderSound(doc, *clip, [&](const std::string& pointer, const std::string& message) {
        faults += (faults.empty() ? "" : "; ") + file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message;
    });
    if (!ok) {
        error = faults;
        return nullptr;
    }
    return clip;
}

[[maybe_unused]] const bool kSoundKind = Assets::registerKind<AudioClip>(
    "sound", [](Assets& assets, std::string_view name, std::string& error) -> std::shared_ptr<const void> {
        std::string n(name);
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wav") == 0) return loadWav(assets, n, error);
        return loadDefinition(assets, "sounds/" + n + ".json", error);
    });

}  // namespace

}  // namespace hh
