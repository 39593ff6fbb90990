/*
 * Holds a clip's samples, either stored directly or made on first use, and loads clips for the
 * asset kind "sound". A deferred clip keeps its renderer and frame count in a block shared by its
 * copies; reading the samples renders them there, while asking for the length does not. The
 * loaders turn a WAV file or a JSON definition into a clip, or return null with the error text
 * filled in.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/SoundSynth.h"
#include "platform/audio/Wav.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace hh {

struct AudioClip::Deferred {
    std::once_flag once;
    std::size_t frames = 0;
    Renderer render;
    std::vector<std::int16_t> samples;
    std::atomic<bool> done{false};
};

AudioClip AudioClip::deferred(int rate, std::size_t frames, Renderer render) {
    AudioClip c;
    c.sampleRate = rate;
    c.deferred_ = std::make_shared<Deferred>();
    c.deferred_->frames = frames;
    c.deferred_->render = std::move(render);
    return c;
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (!deferred_) return samples_;
    Deferred& d = *deferred_;
    // Threads that arrive during the render wait here and then read the finished samples. If
    // render throws, the flag stays unset and the next call tries again.
    std::call_once(d.once, [&d] {
        d.samples = d.render();
        d.samples.resize(d.frames);  // the length was promised at load: hold to it
        d.render = nullptr;
        // Pairs with the acquire load in rendered(): a thread that sees true there also sees the
        // finished samples.
        d.done.store(true, std::memory_order_release);
    });
    return d.samples;
}

std::vector<std::int16_t>& AudioClip::samples() {
    if (deferred_) {
        // as_const picks the const overload, which renders if needed; calling this one again would
        // recurse without end. The samples are copied, so writing to them leaves other clips that
        // share the block unchanged.
        samples_ = std::as_const(*this).samples();
        deferred_.reset();
    }
    return samples_;
}

std::size_t AudioClip::frames() const { return deferred_ ? deferred_->frames : samples_.size(); }

bool AudioClip::rendered() const { return !deferred_ || deferred_->done.load(std::memory_order_acquire); }

int AudioClip::peak() const {
    int p = 0;
    // Renders a deferred clip. Samples are widened to int, so -32768 counts as 32768, which 16
    // bits cannot hold.
    for (auto s : samples()) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

std::shared_ptr<AudioClip> silentClip(float seconds, int sampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = sampleRate;
    // 0.5 seconds at 22050 Hz gives 11025 samples; a negative length gives an empty clip.
    c->samples().assign(static_cast<size_t>(std::lround(std::max(seconds, 0.0f) * static_cast<float>(sampleRate))), 0);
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
    bool ok = readSound(doc, *clip, [&](const std::string& pointer, const std::string& message) {
        // Gathers every reported fault into one line, joined by "; ", with "/" standing for the
        // document's root.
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
        // The match is case-sensitive and needs something before the ending: "a.wav" is read as a
        // file, "a.WAV" is looked up as a definition.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wav") == 0) return loadWav(assets, n, error);
        return loadDefinition(assets, "sounds/" + n + ".json", error);
    });

}  // namespace

}  // namespace hh
