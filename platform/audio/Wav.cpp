/*
 * Reads and writes WAVE data held in a string, assembling numbers byte by byte in little-endian
 * order so that the machine's own byte order does not matter. parseWav() walks the chunks, takes
 * the layout from "fmt ", and fills the clip when it reaches "data", where it stops. encodeWav()
 * writes a fixed 44-byte header followed by the samples. The u16 and u32 helpers do not check
 * bounds; their callers must know that the bytes are there.
 */
#include "platform/audio/Wav.h"

#include <cstring>

namespace hh {

namespace {

std::uint32_t u32(const std::string& b, size_t at) {
    // The cast to unsigned char comes first: where char is signed, a byte of 0xff would otherwise
    // widen to -1 and set all the higher bits.
    auto c = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return c(0) | c(1) << 8 | c(2) << 16 | c(3) << 24;
}
std::uint16_t u16(const std::string& b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

bool fail(std::string& error, size_t at, const std::string& what) {
    error = "byte " + std::to_string(at) + ": " + what;
    return false;
}

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool parseWav(const std::string& b, AudioClip& out, std::string& error) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return fail(error, 0, "not a RIFF WAVE file");
    int channels = 0, rate = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        const size_t size = u32(b, at + 4);
        const size_t body = at + 8;
        // The loop condition guarantees body <= b.size(), so the subtraction cannot wrap, and
        // comparing this way avoids adding an untested size to an offset.
        if (size > b.size() - body) return fail(error, at + 4, "chunk '" + id + "' runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16) return fail(error, at + 4, "format chunk too short");
            if (u16(b, body) != 1) return fail(error, body, "not PCM (format " + std::to_string(u16(b, body)) + ")");
            channels = u16(b, body + 2);
            rate = static_cast<int>(u32(b, body + 4));
            int bits = u16(b, body + 14);
            if (channels != 1 && channels != 2) return fail(error, body + 2, std::to_string(channels) + " channels (1 or 2 expected)");
            if (rate < 1000 || rate > 192000) return fail(error, body + 4, "sample rate " + std::to_string(rate) + " Hz");
            if (bits != 16) return fail(error, body + 14, std::to_string(bits) + "-bit samples (16 expected)");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail(error, at, "data before the format chunk");
            // A trailing incomplete frame is dropped: 10 bytes of stereo make 2 frames of 4 bytes.
            const size_t frames = size / (2 * static_cast<size_t>(channels));
            out.sampleRate = rate;
            std::vector<std::int16_t>& samples = out.samples();
            samples.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                size_t p = body + f * 2 * static_cast<size_t>(channels);
                int v = static_cast<std::int16_t>(u16(b, p));
                // The sum is made in int, where two 16-bit samples cannot overflow: 30000 and
                // 20000 average to 25000.
                if (channels == 2) v = (v + static_cast<std::int16_t>(u16(b, p + 2))) / 2;
                samples[f] = static_cast<std::int16_t>(v);
            }
            return true;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail(error, b.size(), haveFormat ? "no data chunk" : "no format chunk");
}

std::string encodeWav(const AudioClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36 bytes of header, plus
    // the samples.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes per second, at 2 bytes per mono frame: 44100 for a 22050 Hz clip.
    put32(s, static_cast<std::uint32_t>(clip.sampleRate) * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (auto v : clip.samples()) put16(s, static_cast<std::uint16_t>(v));
    return s;
}

}  // namespace hh
