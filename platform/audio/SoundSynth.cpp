/*
 * Turns a JSON sound definition into a clip in two stages. readSound() checks the definition
 * through a Reader, which passes faults to the sink and remembers that there was one, and fills a
 * list of Part values with absolute start times. If no fault was found, the clip gets a function
 * that owns those parts. When run, it adds them into one float buffer with renderPart(), applies
 * the overall gain, clamps and converts to 16 bits. Noise seeds derive from the definition's seed
 * and the part's index, so the time of rendering does not affect the result.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string_view>

namespace hh {

using nlohmann::json;

namespace {

constexpr float kMaxLength = 20.0f;
constexpr int kMaxRepeats = 256;
constexpr size_t kMaxParts = 64;
// What a definition may ask to synthesise: every part's repeats times its duration,
// summed (the project's longest sound needs about 10 s).
constexpr float kMaxSynthSeconds = 60.0f;
constexpr float kRate = static_cast<float>(AudioClip::kSynthRate);
// The exclusive upper limit for tone and filter frequencies, since a sampled signal cannot hold
// anything above half its rate: 11025 Hz at 22050 Hz.
constexpr float kNyquist = kRate / 2;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

enum class Wave { Sine, Square, Saw, Triangle };
enum class Noise { White, Pink, Brown };

struct Envelope {
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;

    // Level at t seconds into one repeat. With attack 0.1, decay 0.1, release 0.2 and a duration
    // of 0.2, the sum 0.4 is twice too long, so k = 0.5 shortens them to 0.05, 0.05 and 0.1. At t
    // = 0.15 a sustain of 0.5 is then halfway through the release: 0.5 × 0.05 / 0.1 = 0.25.
    float at(float t, float duration) const {
        float a = attack, d = decay, r = release;
        if (float sum = a + d + r; sum > duration && sum > 0) {
            float k = duration / sum;
            a *= k;
            d *= k;
            r *= k;
        }
        float level = 1;
        // A zero attack or decay makes its own condition false, so neither division can be by 0.
        if (t < a) level = t / a;
        else if (t < a + d) level = 1 - (1 - sustain) * (t - a) / d;
        else level = sustain;
        // The release multiplies the level instead of replacing it, so the fade starts from
        // whatever level the envelope has reached.
        if (r > 0 && t > duration - r) level *= std::max(0.0f, (duration - t) / r);
        return level;
    }
};

struct Part {
    bool isTone = true;
    Wave wave = Wave::Sine;
    Noise noise = Noise::White;
    float frequency = 440, glideTo = 440;
    float vibratoRate = 0, vibratoDepth = 0;
    float lowpass = 0, highpass = 0;  // 0: off
    float start = 0, duration = 0, gain = 1;
    Envelope envelope;
    int repeat = 1;
    float every = 0;

    // The last repeat counts with its full duration, not with every: start 0, duration 0.3, repeat
    // 3 and every 0.25 end at 2 × 0.25 + 0.3 = 0.8.
    float end() const { return start + static_cast<float>(repeat - 1) * every + duration; }
};

// A small deterministic generator, so a definition renders the same on every machine.
struct Xorshift {
    std::uint32_t s;
    // A state of 0 would stay 0 through all the shifts and xors, so it is swapped for a nonzero
    // constant.
    explicit Xorshift(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    float next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dividing 32 bits by 2^31 gives 0 to 2, then the 1 is taken off: a state of 3221225472
        // gives 1.5 - 1 = 0.5.
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// Low-pass filter: y moves by the fraction alpha towards each input, so slow changes get through
// and fast ones are smoothed. A cutoff of 1000 Hz at 22050 Hz gives alpha of about 0.25; a cutoff
// of 0 gives 1, which passes the input unchanged.
struct OnePole {
    float alpha = 1, y = 0;
    explicit OnePole(float cutoff = 0) : alpha(cutoff > 0 ? 1 - std::exp(-kTwoPi * cutoff / kRate) : 1) {}
    float operator()(float x) { return y += alpha * (x - y); }
};

// Collects faults without stopping at the first, so one load can report several. Once ok_ is false
// it stays false. The sink is held by reference and must outlive the Reader.
class Reader {
public:
    explicit Reader(const SoundErrorSink& sink) : sink_(sink) {}
    bool ok() const { return ok_; }

    void error(const std::string& p, const std::string& m) {
        ok_ = false;
        sink_(p, m);
    }
    // Reports unknown keys, so a misspelt optional field is a fault and does not quietly leave the
    // default in place.
    void allow(const json& v, const std::string& p, std::initializer_list<std::string_view> keys) {
        for (auto& [k, unused] : v.items())
            if (std::find(keys.begin(), keys.end(), std::string_view(k)) == keys.end()) error(p + "/" + k, "unknown field '" + k + "'");
    }
    // A number in [lo, hi] (hi inclusive unless openTop); out is left as it was when absent.
    bool number(const json& v, const std::string& key, const std::string& p, float& out, float lo, float hi, bool openTop = false) {
        // An absent key returns false without a fault; callers that require the field test for it
        // themselves.
        if (!v.contains(key)) return false;
        const json& x = v[key];
        if (!x.is_number()) {
            error(p + "/" + key, "expected a number");
            return false;
        }
        const double d = x.get<double>();
        // The range test is written as a negation so that NaN, which fails both comparisons, is
        // rejected as well.
        if (!(d >= lo && d <= hi) || (openTop && d >= hi)) {
            error(p + "/" + key, x.dump() + " is out of range (" + fmt(lo) + (openTop ? " to below " : " to ") + fmt(hi) + ")");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

private:
    // Trims what to_string() pads: "0.500000" becomes "0.5" and "20.000000" becomes "20". The
    // decimal point stops the trimming, so the zero in 20 survives.
    static std::string fmt(float f) {
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const SoundErrorSink& sink_;
    bool ok_ = true;
};

// Reads one part over its defaults. After most faults it carries on to find more; fields that were
// absent or refused keep their previous value. previousEnd serves as the start of a part that
// gives none.
void readPart(const json& v, const std::string& p, Part& part, float previousEnd, Reader& r) {
    if (!v.is_object()) return r.error(p, "expected a part object");
    r.allow(v, p, {"tone", "noise", "frequency", "glideTo", "vibrato", "lowpass", "highpass", "start", "duration", "gain",
                   "envelope", "repeat", "every"});
    const bool tone = v.contains("tone"), noise = v.contains("noise");
    // Equal flags mean that both fields are there or neither is.
    if (tone == noise) return r.error(p, "a part needs either \"tone\" or \"noise\"");
    part.isTone = tone;
    if (tone) {
        static const std::pair<const char*, Wave> waves[] = {
            {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle}};
        std::string name = v["tone"].is_string() ? v["tone"].get<std::string>() : "";
        auto it = std::find_if(std::begin(waves), std::end(waves), [&](auto& w) { return name == w.first; });
        if (it == std::end(waves)) r.error(p + "/tone", "unknown wave '" + name + "' (sine, square, saw, triangle)");
        else part.wave = it->second;
        if (!v.contains("frequency")) r.error(p, "a tone needs a \"frequency\"");
        r.number(v, "frequency", p, part.frequency, 20, kNyquist, true);
        // Must follow the reading of frequency: without it, a tone at 880 Hz with no "glideTo"
        // would slide to the default 440.
        part.glideTo = part.frequency;
        r.number(v, "glideTo", p, part.glideTo, 20, kNyquist, true);
        if (v.contains("vibrato")) {
            const json& vib = v["vibrato"];
            std::string vp = p + "/vibrato";
            if (!vib.is_object()) {
                r.error(vp, "expected {\"rate\", \"depth\"}");
            } else {
                r.allow(vib, vp, {"rate", "depth"});
                r.number(vib, "rate", vp, part.vibratoRate, 0, 100);
                r.number(vib, "depth", vp, part.vibratoDepth, 0, 0.5f);
            }
        }
    } else {
        static const std::pair<const char*, Noise> kinds[] = {{"white", Noise::White}, {"pink", Noise::Pink}, {"brown", Noise::Brown}};
        std::string name = v["noise"].is_string() ? v["noise"].get<std::string>() : "";
        auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](auto& k) { return name == k.first; });
        if (it == std::end(kinds)) r.error(p + "/noise", "unknown noise '" + name + "' (white, pink, brown)");
        else part.noise = it->second;
        if (v.contains("frequency") || v.contains("glideTo") || v.contains("vibrato"))
            r.error(p, "noise has no frequency, glide or vibrato");
    }
    r.number(v, "lowpass", p, part.lowpass, 1, kNyquist, true);
    r.number(v, "highpass", p, part.highpass, 1, kNyquist, true);
    part.start = previousEnd;
    r.number(v, "start", p, part.start, 0, kMaxLength);
    // number() accepts its lower bound, so a duration of exactly 0 needs the extra test; "every"
    // and the sound's "length" are handled the same way.
    if (!v.contains("duration")) r.error(p, "a part needs a \"duration\"");
    else if (r.number(v, "duration", p, part.duration, 0, kMaxLength) && part.duration <= 0)
        r.error(p + "/duration", "a duration must be above 0");
    r.number(v, "gain", p, part.gain, 0, 4);
    if (v.contains("envelope")) {
        const json& e = v["envelope"];
        std::string ep = p + "/envelope";
        if (!e.is_object()) {
            r.error(ep, "expected {\"attack\", \"decay\", \"sustain\", \"release\"}");
        } else {
            r.allow(e, ep, {"attack", "decay", "sustain", "release"});
            r.number(e, "attack", ep, part.envelope.attack, 0, kMaxLength);
            r.number(e, "decay", ep, part.envelope.decay, 0, kMaxLength);
            r.number(e, "sustain", ep, part.envelope.sustain, 0, 1);
            r.number(e, "release", ep, part.envelope.release, 0, kMaxLength);
        }
    }
    if (v.contains("repeat")) {
        const json& n = v["repeat"];
        // A value such as 3.0 is refused too, because the JSON library stores it as a
        // floating-point number.
        if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > kMaxRepeats ||
            (n.is_number_unsigned() && n.get<unsigned long long>() > kMaxRepeats))
            r.error(p + "/repeat", "expected a whole number from 1 to " + std::to_string(kMaxRepeats));
        else part.repeat = v["repeat"].get<int>();
    }
    // Without "every", repeats follow each other without a gap; a value below the duration makes
    // them overlap and add up.
    part.every = part.duration;
    if (r.number(v, "every", p, part.every, 0, kMaxLength) && part.every <= 0) r.error(p + "/every", "must be above 0");
}

// Adds all repeats of one part into mix, which other parts share. The noise generator lives
// outside the repeat loop, so each repeat continues the random sequence, while filters and phase
// start afresh.
void renderPart(const Part& part, std::uint32_t seed, std::vector<float>& mix) {
    Xorshift rng(seed);
    for (int rep = 0; rep < part.repeat; ++rep) {
        const float begin = part.start + static_cast<float>(rep) * part.every;
        // Each start is rounded from its own time in seconds, so rounding errors do not build up
        // over the repeats: 0.5 s is sample 11025.
        const auto first = static_cast<size_t>(std::lround(begin * kRate));
        const auto count = static_cast<size_t>(std::lround(part.duration * kRate));
        OnePole low(part.lowpass), highState(part.highpass);
        OnePole pinkA(60), pinkB(600), pinkC(6000);
        float phase = 0, brown = 0;
        // The second condition cuts off what would run past an explicit "length".
        for (size_t n = 0; n < count && first + n < mix.size(); ++n) {
            const float t = static_cast<float>(n) / kRate;
            float x = 0;
            if (part.isTone) {
                float f = part.frequency + (part.glideTo - part.frequency) * (t / part.duration);
                // Depth is a fraction of the current frequency: 0.03 swings a 1000 Hz tone between
                // 970 and 1030 Hz.
                if (part.vibratoDepth > 0) f *= 1 + part.vibratoDepth * std::sin(kTwoPi * part.vibratoRate * t);
                switch (part.wave) {
                    case Wave::Sine: x = std::sin(kTwoPi * phase); break;
                    case Wave::Square: x = phase < 0.5f ? 1.0f : -1.0f; break;
                    case Wave::Saw: x = 2 * phase - 1; break;
                    case Wave::Triangle: x = 1 - 4 * std::abs(phase - 0.5f); break;
                }
                // Phase is counted in cycles and summed sample by sample, because f changes during
                // a glide or vibrato and f × t would give the wrong pitch. A 441 Hz tone moves
                // 0.02 per sample, 50 samples a cycle. Dropping the whole part keeps phase in the
                // 0 to 1 range that the square, saw and triangle formulas need.
                phase += f / kRate;
                phase -= std::floor(phase);
            } else {
                float w = rng.next();
                switch (part.noise) {
                    case Noise::White: x = w; break;
                    // Three low-passes at 60, 600 and 6000 Hz, added with falling weights,
                    // approximate pink noise's gradual loss of highs.
                    case Noise::Pink: x = 1.6f * (pinkA(w) + 0.5f * pinkB(w) + 0.25f * pinkC(w)); break;
                    case Noise::Brown:
                        // A running sum of white noise that leaks 2% per sample. The leak stops it
                        // from drifting away: its size cannot exceed 0.1 / 0.02 = 5.
                        brown = 0.98f * brown + 0.1f * w;
                        x = 3 * brown;
                        break;
                }
            }
            if (part.lowpass > 0) x = low(x);
            // The filter follows the slow content, and subtracting that leaves the highs. Run
            // after the low-pass, the two together pass a band.
            if (part.highpass > 0) x -= highState(x);
            mix[first + n] += x * part.gain * part.envelope.at(t, part.duration);
        }
    }
}

}  // namespace

// On false, out has not been touched. A missing, empty or oversized parts list returns at once;
// other faults are gathered until all parts have been read.
bool readSound(const json& def, AudioClip& out, const SoundErrorSink& sink) {
    Reader r(sink);
    if (!def.is_object()) {
        r.error("", "expected a sound definition object");
        return false;
    }
    r.allow(def, "", {"gain", "length", "seed", "parts"});
    float gain = 1, length = 0;
    r.number(def, "gain", "", gain, 0, 4);
    bool explicitLength = r.number(def, "length", "", length, 0, kMaxLength);
    if (explicitLength && length <= 0) r.error("/length", "a length must be above 0");
    std::uint32_t seed = 1;
    if (def.contains("seed")) {
        const json& n = def["seed"];
        if (!n.is_number_integer() || (!n.is_number_unsigned() && n.get<long long>() < 0) ||
            (n.is_number_unsigned() && n.get<unsigned long long>() > 0xffffffffu))
            r.error("/seed", "expected a whole number from 0 to 4294967295");
        else seed = static_cast<std::uint32_t>(n.get<unsigned long long>());
    }
    if (!def.contains("parts") || !def["parts"].is_array() || def["parts"].empty()) {
        r.error("/parts", "a sound needs a list of parts");
        return false;
    }
    if (def["parts"].size() > kMaxParts) {
        r.error("/parts", "more than " + std::to_string(kMaxParts) + " parts");
        return false;
    }
    std::vector<Part> parts(def["parts"].size());
    float previousEnd = 0, end = 0;
    double work = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string p = "/parts/" + std::to_string(i);
        readPart(def["parts"][i], p, parts[i], previousEnd, r);
        // previousEnd is where a following part without a start begins, while end is the latest
        // end so far. After a part from 0 to 1 s and a layer from 0.2 to 0.5 s, the next part
        // starts at 0.5 but the sound still lasts at least 1 s.
        previousEnd = parts[i].end();
        end = std::max(end, previousEnd);
        // Length alone does not bound the cost, since repeats may overlap: 256 repeats of 1 s, one
        // every 0.01 s, last 3.55 s but take 256 s of synthesis.
        work += static_cast<double>(parts[i].repeat) * parts[i].duration;
        if (work > kMaxSynthSeconds && r.ok())
            r.error(p, "the parts so far ask for " + std::to_string(static_cast<int>(work)) + " s of synthesis (at most " +
                           std::to_string(static_cast<int>(kMaxSynthSeconds)) + " s in all repeats of all parts)");
        if (explicitLength && parts[i].start >= length) r.error(p + "/start", "starts after the sound's length");
    }
    if (!explicitLength) length = end;
    // An explicit length was range-checked on reading; this catches one derived from the parts.
    if (length > kMaxLength) r.error("/length", "longer than " + std::to_string(static_cast<int>(kMaxLength)) + " s");
    if (!r.ok()) return false;

    const auto frames = static_cast<size_t>(std::lround(length * kRate));
    // The function owns the parts and copies the numbers, so it does not depend on def or sink
    // still existing when it runs.
    out = AudioClip::deferred(AudioClip::kSynthRate, frames, [parts = std::move(parts), seed, gain, frames] {
        std::vector<float> mix(frames, 0.0f);
        // Each part gets its own noise: seed 1 gives 7919, 7920 and so on, and seed 2 starts at
        // 15838, beyond the 64 parts a definition may have. Unsigned arithmetic wraps harmlessly
        // for large seeds.
        for (size_t i = 0; i < parts.size(); ++i) renderPart(parts[i], seed * 7919u + static_cast<std::uint32_t>(i), mix);
        std::vector<std::int16_t> samples(frames);
        // Gain comes before the clamp, so a sum of 0.8 with gain 2 flattens to 1 and becomes
        // 32767; without the clamp it would not fit 16 bits.
        for (size_t n = 0; n < frames; ++n)
            samples[n] = static_cast<std::int16_t>(std::lround(std::clamp(mix[n] * gain, -1.0f, 1.0f) * 32767.0f));
        return samples;
    });
    return true;
}

bool renderSound(const json& def, AudioClip& out, const SoundErrorSink& sink) {
    if (!readSound(def, out, sink)) return false;
    out.samples();
    return true;
}

}  // namespace hh
