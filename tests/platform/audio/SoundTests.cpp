/*
 * Checks sounds from their JSON definition or WAV bytes to the samples a backend reads.
 * Definitions go through renderSound directly, or through Assets and a scene, and the resulting
 * clips are measured by peak, sign changes, length or exact samples. Broken input must fail with a
 * message that names the place. Other tests pin down when a definition is rendered, how copies of
 * a clip share that work, and that one Assets object remembers a failed load.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/audio/Wav.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "tests/platform/audio/RecordingBackend.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace hh::test {
namespace {

using nlohmann::json;

// Collects the faults through the callback so that a failing definition prints them. The check
// does not stop the test, so the caller gets the clip even then.
AudioClip render(const std::string& text) {
    AudioClip clip;
    std::string faults;
    bool ok = renderSound(json::parse(text), clip, [&](const std::string& p, const std::string& m) { faults += p + ": " + m + "\n"; });
    EXPECT_TRUE(ok) << faults;
    return clip;
}

// Takes seconds and looks at the samples from the first index up to, but not including, the last.
// The end of the clip also bounds the loop, and a window without samples gives 0.
int peakBetween(const AudioClip& c, float from, float to) {
    int p = 0;
    for (auto i = static_cast<size_t>(from * c.sampleRate); i < c.samples().size() && i < static_cast<size_t>(to * c.sampleRate); ++i)
        p = std::max(p, std::abs(static_cast<int>(c.samples()[i])));
    return p;
}

// Zero counts as positive here, so a wave that touches zero from above and goes back up adds
// nothing. Starting at 1 gives 0 for an empty clip.
int signChanges(const AudioClip& c) {
    int n = 0;
    for (size_t i = 1; i < c.samples().size(); ++i)
        if ((c.samples()[i - 1] < 0) != (c.samples()[i] < 0)) ++n;
    return n;
}

TEST(SoundDefinition, RendersToItsLengthWithSound) {
    struct Case {
        const char* name;
        const char* def;
        float seconds;
    };
    // The expected lengths follow from the parts. A part without a start follows the one before,
    // 0.1 + 0.2 = 0.3. Of the layers, the noise ends at 0.3, inside the tone's 0.5. The three
    // repeats start at 0, 0.25 and 0.5, so the last ends at 0.6.
    const Case cases[] = {
        {"one tone", R"({"parts": [{"tone": "sine", "frequency": 440, "duration": 0.3}]})", 0.3f},
        {"a sequence", R"({"parts": [{"noise": "white", "duration": 0.1}, {"tone": "saw", "frequency": 200, "duration": 0.2}]})", 0.3f},
        {"layers", R"({"parts": [{"tone": "sine", "frequency": 300, "duration": 0.5},
                                 {"noise": "pink", "start": 0.1, "duration": 0.2}]})", 0.5f},
        {"repeats", R"({"parts": [{"tone": "square", "frequency": 880, "duration": 0.1, "repeat": 3, "every": 0.25}]})", 0.6f},
        {"explicit length", R"({"length": 1.0, "parts": [{"noise": "brown", "duration": 0.2, "lowpass": 500}]})", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClip clip = render(c.def);
        EXPECT_EQ(clip.sampleRate, 22050);
        // One sample of slack allows for rounding: 0.3 s is 6615 samples at this rate.
        EXPECT_NEAR(static_cast<float>(clip.samples().size()), c.seconds * 22050, 1);
        EXPECT_NEAR(clip.length(), c.seconds, 1e-4f);
        EXPECT_GT(peakBetween(clip, 0, 0.1f), 3000);
    }
    // Picks the "repeats" row by its index, so the order of the table matters. The silent window
    // stays 0.01 s away from the beeps on both sides, which end at 0.1 and begin again at 0.25.
    AudioClip beeps = render(cases[3].def);  // sound, silence, sound, silence, sound
    EXPECT_EQ(peakBetween(beeps, 0.11f, 0.24f), 0);
    EXPECT_GT(peakBetween(beeps, 0.25f, 0.35f), 3000);
    EXPECT_GT(peakBetween(beeps, 0.5f, 0.6f), 3000);
}

TEST(SoundDefinition, TonesHaveTheirFrequencyAndGlide) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        SCOPED_TRACE(wave);
        AudioClip c = render(std::string(R"({"parts": [{"tone": ")") + wave + R"(", "frequency": 440, "duration": 1}]})");
        EXPECT_NEAR(signChanges(c), 880, 4);  // two a cycle
    }
    // The count tells a straight glide from an exponential one: the straight one averages (200 +
    // 600) / 2 = 400 Hz, while the other would average about 364 Hz and give some 728 changes.
    AudioClip glide = render(R"({"parts": [{"tone": "sine", "frequency": 200, "glideTo": 600, "duration": 1}]})");
    EXPECT_NEAR(signChanges(glide), 800, 4);  // the mean frequency, 400 Hz
}

TEST(SoundDefinition, EnvelopeShapesEachRepeat) {
    // The release lies inside the duration: the level rises until 0.1 s, falls to half by 0.2,
    // holds until 0.3 and fades out by 0.4. The windows below each sit in one of these stretches
    // or around the top of the attack.
    AudioClip c = render(R"({"parts": [{"tone": "sine", "frequency": 500, "duration": 0.4,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.1}}]})");
    const int full = peakBetween(c, 0.09f, 0.11f);
    EXPECT_NEAR(full, 32767, 800);
    // A straight attack has reached a fifth of full level after 0.02 s, which is just under the
    // quarter allowed.
    EXPECT_LT(peakBetween(c, 0, 0.02f), full / 4);                  // rising
    EXPECT_NEAR(peakBetween(c, 0.22f, 0.28f), full / 2, full / 20);  // held at the sustain level
    EXPECT_LT(peakBetween(c, 0.39f, 0.4f), full / 10);               // faded out
}

TEST(SoundDefinition, RendersTheSameEveryTimeForItsSeed) {
    const char* def = R"({"seed": 4, "parts": [{"noise": "pink", "duration": 0.2, "highpass": 300}]})";
    EXPECT_EQ(render(def).samples(), render(def).samples());
    // The two definitions differ in the seed alone, so only the seed can make the samples differ.
    EXPECT_NE(render(def).samples(), render(R"({"seed": 5, "parts": [{"noise": "pink", "duration": 0.2, "highpass": 300}]})").samples());
}

TEST(SoundDefinition, FaultsAreReportedAtTheirPointer) {
    struct Case {
        const char* def;
        const char* expected;
    };
    // Several rows sit at the edge of a number type: 1e39 is too large for a float, 1e-50 becomes
    // 0 as a float, and 4294967296 is one more than 32 unsigned bits hold. Others add up over
    // parts or repeats: 15 + 10 = 25 s is over the 20 s limit, and 10 s repeated 7 times asks for
    // 70 s.
    const Case cases[] = {
        {R"({"parts": [{"tone": "sine", "frequency": 440}]})", "/parts/0: a part needs a \"duration\""},
        {R"({"parts": [{"duration": 0.1}]})", "/parts/0: a part needs either \"tone\" or \"noise\""},
        {R"({"parts": [{"noise": "white", "frequency": 300, "duration": 0.1}]})", "/parts/0: noise has no frequency"},
        {R"({"parts": [{"noise": "grey", "duration": 0.1}]})", "/parts/0/noise: unknown noise 'grey'"},
        {R"({"parts": [{"tone": "sine", "frequency": 440, "duration": 0}]})", "/parts/0/duration: a duration must be above 0"},
        {R"({"parts": [{"tone": "sine", "frequency": 440, "duration": 0.1, "envelope": {"sustain": 2}}]})",
         "/parts/0/envelope/sustain: 2 is out of range (0 to 1)"},
        {R"({"parts": [{"tone": "sine", "frequency": 440, "duration": 0.1, "volume": 1}]})", "/parts/0/volume: unknown field 'volume'"},
        {R"({"length": 0.5, "parts": [{"noise": "white", "start": 0.6, "duration": 0.1}]})",
         "/parts/0/start: starts after the sound's length"},
        {R"({"parts": [{"noise": "white", "duration": 15}, {"noise": "white", "duration": 10}]})", "/length: longer than 20 s"},
        {R"({"parts": []})", "/parts: a sound needs a list of parts"},
        {R"({"parts": [{"tone": "sine", "frequency": 1e39, "duration": 0.1}]})", "/parts/0/frequency: 1e+39 is out of range"},
        {R"({"parts": [{"noise": "white", "duration": 1e-50}]})", "/parts/0/duration: a duration must be above 0"},
        {R"({"parts": [{"noise": "white", "duration": 0.1, "repeat": 1e90}]})", "/parts/0/repeat: expected a whole number"},
        {R"({"parts": [{"noise": "white", "duration": 0.1, "repeat": 18446744073709551615}]})", "/parts/0/repeat: expected a whole number"},
        {R"({"seed": 1e90, "parts": [{"noise": "white", "duration": 0.1}]})", "/seed: expected a whole number"},
        {R"({"seed": 4294967296, "parts": [{"noise": "white", "duration": 0.1}]})", "/seed: expected a whole number"},
        {R"({"parts": [{"noise": "white", "duration": 10, "repeat": 7}]})", "/parts/0: the parts so far ask for 70 s"},
    };
    // One part more than the limit of 64. At 0.01 s each they last only 0.65 s together, so the
    // limit on length cannot be what refuses them.
    std::string manyParts = R"({"parts": [)";
    for (int i = 0; i < 65; ++i) manyParts += std::string(i ? "," : "") + R"({"noise": "white", "duration": 0.01})";
    manyParts += "]}";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The case holds a bare pointer into manyParts, so the string must stay unchanged and alive
    // until the loop is done.
    all.push_back({manyParts.c_str(), "/parts: more than 64 parts"});
    for (const Case& c : all) {
        SCOPED_TRACE(c.expected);
        AudioClip clip;
        std::vector<std::string> faults;
        EXPECT_FALSE(renderSound(json::parse(c.def), clip, [&](const std::string& p, const std::string& m) { faults.push_back(p + ": " + m); }));
        // Has to end the test when nothing was reported, because front() needs an element. Only
        // the first fault is compared, and by substring, so more text or further faults do not
        // matter.
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find(c.expected), std::string::npos) << faults.front();
    }
}

TEST(SoundAssets, BrokenSoundFilesAreReportedWithTheFileAndThePlace) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"broken_wave", "sounds/broken_wave.json: /parts/1/tone: unknown wave 'sinus' (sine, square, saw, triangle)"},
        {"broken_syntax", "sounds/broken_syntax.json: /: syntax error at line 3, column 29"},
        {"hostile_overflow", "sounds/hostile_overflow.json: /: syntax error at line 1, column 42: number overflow"},
        // 40 parts of 256 repeats: minutes of synthesis before this was bounded.
        {"hostile_work", "sounds/hostile_work.json: /parts/0: the parts so far ask for 5094 s of synthesis"},
        {"broken_range", "sounds/broken_range.json: /parts/0/frequency: 20000 is out of range (20 to below 11025)"},
        {"missing", "cannot read 'sounds/missing.json'"},
    };
    Assets assets(HH_TEST_DATA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(assets.load<AudioClip>(c.name, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }

    // The same broken sound, now named by a scene: the message must give the scene file and the
    // component's field first, then the sound file and the place inside it.
    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
    EXPECT_FALSE(world.scenes().loadFromText(
        R"({"objects": [{"name": "Radio", "components": [{"type": "AudioSource", "clip": "broken_wave"}]}]})", "fixture.json",
        LoadMode::Single, &errors));
    // Stops here on any other count, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fixture.json: /objects/0/components/0/clip: missing sound 'broken_wave': "
                             "sounds/broken_wave.json: /parts/1/tone"),
              std::string::npos)
        << errors[0];
}

// Every sound the game ships, the ones added later too: loud enough to hear, never
// clipped to full scale.
TEST(SoundAssets, TheGamesSoundsLoadAndAreAudibleWithoutClipping) {
    Assets assets(defaultAssetsRoot());
    int checked = 0;
    // Walks the directory instead of a list of names, so a new definition is covered without a
    // change here.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(defaultAssetsRoot()) / "sounds")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::string error;
        auto clip = assets.load<AudioClip>(name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), 0.02f);  // a switch's click is the shortest
        EXPECT_GT(clip->peak(), 6000) << "too quiet to hear over the room";
        EXPECT_LT(clip->peak(), 32767) << "clipped";
        ++checked;
    }
    // Without this, a directory with no definitions would pass, as the loop would check nothing.
    EXPECT_GE(checked, 8);
}

// A sound costs nothing until it is heard: loading it (with the scene that names it)
// checks the definition and knows its length, a silent world plays it for that length
// without rendering it, and the first backend that reads its samples gets exactly what
// a direct render gives.
TEST(SoundAssets, DefinitionsAreRenderedOnlyWhenTheirSamplesAreRead) {
    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [{"name": "Radio", "components": [{"type": "AudioSource", "clip": "beep"}]}]})",
                                            "fixture.json", LoadMode::Single, &errors));
    // The checks of rendered() below rely on this load giving the clip that the radio plays, or
    // one that shares its render.
    auto beep = world.assets().load<AudioClip>("beep");
    ASSERT_TRUE(beep);
    EXPECT_FALSE(beep->rendered());
    EXPECT_EQ(beep->frames(), 11025u);
    EXPECT_NEAR(beep->length(), 0.5f, 1e-4f);

    auto* radio = world.find("Radio")->getComponent<AudioSource>();
    radio->play();
    // The clip lasts 11025 / 22050 = 0.5 s, so it still plays after 0.4 s and has ended after 0.6
    // s.
    world.runFor(0.4f, 1.0f / 60.0f);
    EXPECT_TRUE(radio->isPlaying());
    world.runFor(0.2f, 1.0f / 60.0f);
    EXPECT_FALSE(radio->isPlaying());
    EXPECT_FALSE(beep->rendered()) << "the silent backend needs no samples";

    auto recording = std::make_unique<RecordingBackend>();
    // Taken before the move, because the audio system owns the backend from then on and the test
    // still has to look into it.
    RecordingBackend* backend = recording.get();
    AudioSystem::of(world).setBackend(std::move(recording));
    radio->play();
    // No world step comes between play() and this check, so the upload has to happen within play()
    // itself.
    ASSERT_EQ(backend->clips.size(), 1u);
    std::ifstream file(std::filesystem::path(HH_TEST_DATA) / "sounds" / "beep.json");
    std::stringstream text;
    text << file.rdbuf();
    // RecordingBackend kept only the clip's address, so this read stands for a backend fetching
    // the samples. The check of rendered() has to come after it.
    EXPECT_EQ(backend->clips.begin()->second->samples(), render(text.str()).samples());
    EXPECT_TRUE(beep->rendered());
    EXPECT_EQ(beep->frames(), 11025u);
}

TEST(SoundAssets, ADeferredClipRendersOnceForAllItsCopiesAndThreadsAndKeepsItsLength) {
    std::atomic<int> renders{0};
    AudioClip clip = AudioClip::deferred(8000, 4, [&] {
        ++renders;
        return std::vector<std::int16_t>{1, 2, 3, 4};
    });
    const AudioClip copy = clip;
    EXPECT_FLOAT_EQ(copy.length(), 4.0f / 8000.0f);
    std::vector<std::thread> askers;
    // Odd threads read the copy and even ones the original. The original is read as const because
    // the non-const samples() is the way to write, which gives a clip its own samples. The index
    // is captured by value, since the loop goes on changing it.
    for (int i = 0; i < 4; ++i) askers.emplace_back([&, i] { (void)(i % 2 ? copy.samples() : std::as_const(clip).samples()); });
    // All threads must be done before the count is read, or a second render could be missed.
    for (auto& t : askers) t.join();
    EXPECT_EQ(renders.load(), 1);
    EXPECT_EQ(copy.samples(), (std::vector<std::int16_t>{1, 2, 3, 4}));
    clip.samples()[0] = 9;  // written through its own copy: the other keeps the render
    EXPECT_EQ(copy.samples()[0], 1);

    // A renderer that gives the wrong count is held to the length told at load.
    const AudioClip cut = AudioClip::deferred(8000, 3, [] { return std::vector<std::int16_t>{7}; });
    EXPECT_EQ(cut.samples(), (std::vector<std::int16_t>{7, 0, 0}));
}

// GoogleTest builds a new fixture object for each test, so makeTempDir runs once per test.
class WavFiles : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(root / "sounds");
        // Binary mode keeps bytes that look like line ends as they are. The temporary stream
        // closes at the end of the statement, so the file is complete before a test loads it.
        std::ofstream(root / "sounds" / name, std::ios::binary) << bytes;
    }
    std::filesystem::path root = makeTempDir("wav");
};

TEST_F(WavFiles, ProjectWavFilesLoadWithTheirRateAndLength) {
    AudioClip knock = render(R"({"parts": [{"noise": "brown", "duration": 0.25}]})");
    // Changes the rate but not the samples: what lasted 0.25 s at 22050 lasts 0.125 s at 44100.
    knock.sampleRate = 44100;  // played at another rate it is simply shorter
    write("knock.wav", encodeWav(knock));

    Assets assets(root);
    std::string error;
    auto clip = assets.load<AudioClip>("sounds/knock.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->samples(), knock.samples());
    EXPECT_NEAR(clip->length(), 0.125f, 1e-4f);
}

TEST_F(WavFiles, StereoIsMixedDown) {
    // A hand-made stereo file: frames (1000, 3000) and (-2000, 0).
    std::string wav = encodeWav(AudioClip{8000, {0, 0, 0, 0}});
    // The encoder wrote four mono samples, 8 bytes of data, which read as two frames once the
    // header says two channels of 2 bytes. The fields are little-endian, so setting the low byte
    // is enough.
    wav[22] = 2;                                                      // channels
    wav[32] = 4;                                                      // bytes per frame
    const char frames[] = {char(0xe8), 0x03, char(0xb8), 0x0b, 0x30, char(0xf8), 0, 0};  // little-endian samples
    // The data starts after the 44 header bytes. The length is passed because the frames contain
    // zero bytes, and replacing 8 bytes by 8 keeps the sizes in the header right.
    wav.replace(44, 8, frames, 8);
    write("stereo.wav", wav);
    std::string error;
    auto clip = Assets(root).load<AudioClip>("sounds/stereo.wav", error);
    ASSERT_TRUE(clip) << error;
    // Each frame becomes the mean of its channels: (1000 + 3000) / 2 = 2000 and (-2000 + 0) / 2 =
    // -1000.
    EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{2000, -1000}));
}

// Footsteps ask for their floor's sound at every step: a missing one is not looked for
// on the disk again, in the same world.
TEST_F(WavFiles, AFailedLoadIsRememberedWithItsError) {
    Assets assets(root);
    std::string first, again;
    EXPECT_FALSE(assets.load<AudioClip>("sounds/late.wav", first));
    // The file now exists and is valid, so the second failure can only come from what this Assets
    // object remembers. A new Assets object on the same root then loads it.
    write("late.wav", encodeWav(AudioClip{8000, {1, 2}}));
    EXPECT_FALSE(assets.load<AudioClip>("sounds/late.wav", again));
    EXPECT_EQ(again, first);
    EXPECT_TRUE(Assets(root).load<AudioClip>("sounds/late.wav", again)) << again;
    assets.add<AudioClip>("sounds/late.wav", silentClip(0.25f));  // an asset made in code replaces the failure
    auto made = assets.load<AudioClip>("sounds/late.wav", again);
    ASSERT_TRUE(made) << again;
    EXPECT_NEAR(made->length(), 0.25f, 1e-4f);
}

TEST_F(WavFiles, BrokenFilesSayWhere) {
    // 100 samples make 200 bytes of data behind a 44-byte header, 244 in all. The cases below
    // damage a copy of this.
    const std::string good = encodeWav(AudioClip{22050, std::vector<std::int16_t>(100, 5)});
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
        const char* expected;
    };
    // The changed offsets are header fields: 20 is the format, 34 the bits per sample, 40 the size
    // of the data. Cutting at 100 leaves 56 of the 200 bytes that the size promises, and cutting
    // at 36 ends the file just before the data chunk.
    const Case cases[] = {
        {"not riff", [] { return std::string("hello, this is not audio"); }, "sounds/bad.wav: byte 0: not a RIFF WAVE file"},
        {"8-bit", [&] { auto b = good; b[34] = 8; return b; }, "sounds/bad.wav: byte 34: 8-bit samples (16 expected)"},
        {"compressed", [&] { auto b = good; b[20] = 3; return b; }, "sounds/bad.wav: byte 20: not PCM (format 3)"},
        {"cut short", [&] { return good.substr(0, 100); }, "sounds/bad.wav: byte 40: chunk 'data' runs past the end of the file"},
        {"no data", [&] { return good.substr(0, 36); }, "sounds/bad.wav: byte 36: no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("bad.wav", c.bytes());
        std::string error;
        // Every round reuses the same file name, so it needs a new Assets object: one that had
        // failed before would repeat its old error.
        EXPECT_FALSE(Assets(root).load<AudioClip>("sounds/bad.wav", error));
        EXPECT_EQ(error, c.expected);
    }
}

}  // namespace
}  // namespace hh::test
