// The SDL_mixer backend of the audio model, on SDL's dummy audio device (which plays
// nothing but consumes sound at the real rate).

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/desktop/MixerAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hh::test {
namespace {

// Opens the mixer on the dummy driver for each test and drives voices through their handles while
// real time passes. Clips are uploaded first, voices are started from the clip handles, and wait
// keeps pumping the backend so that finished voices are noticed. The driver variable belongs to
// the whole process, so it is changed before opening and put back after the mixer is gone.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // Copied at once, because the setenv below may invalidate the pointer from getenv.
        // hadDriver tells an unset variable from an empty one.
        saved = old ? old : "";
        hadDriver = old != nullptr;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        mixer = MixerAudio::open(error);
        ASSERT_TRUE(mixer) << error;
    }
    void TearDown() override {
        mixer.reset();
        if (hadDriver) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    // Waits real time, letting the backend do its once-a-frame work.
    void wait(int ms) {
        // Pumps about every 10 ms, so wait(600) makes 60 calls.
        for (int t = 0; t < ms; t += 10) {
            mixer->pump();
            SDL_Delay(10);
        }
    }
    AudioBackend::ClipHandle clip(float seconds) {
        auto c = silentClip(seconds);
        return mixer->upload(*c);
    }

    std::unique_ptr<MixerAudio> mixer;
    std::string saved;
    bool hadDriver = false;
};

TEST_F(MixerAudioTest, AVoicePlaysForItsClipAndALoopUntilStopped) {
    auto c = clip(0.1f);
    ASSERT_NE(c, 0);
    auto once = mixer->startVoice(c, 1, false);
    auto loop = mixer->startVoice(c, 0.5f, true);
    ASSERT_NE(once, 0);
    ASSERT_NE(loop, 0);
    EXPECT_TRUE(mixer->playing(once));
    // Six times the clip's length, which leaves room for buffering.
    wait(600);
    EXPECT_FALSE(mixer->playing(once));
    EXPECT_TRUE(mixer->playing(loop));
    mixer->stopVoice(loop);
    EXPECT_FALSE(mixer->playing(loop));
    // Calls on finished or unknown voices are ignored.
    mixer->setVolume(once, 0.2f);
    mixer->stopVoice(12345);
    // An unknown clip yields handle 0, the value the checks above treat as failure.
    EXPECT_EQ(mixer->startVoice(999, 1, false), 0);
}

TEST_F(MixerAudioTest, SwitchingTheLoopOffEndsAfterThePassAndOnKeepsItGoing) {
    auto c = clip(0.1f);
    auto v = mixer->startVoice(c, 1, true);
    // Lands in the second pass of the 0.1 s loop.
    wait(150);
    mixer->setLoop(v, false);
    EXPECT_TRUE(mixer->playing(v));
    wait(600);
    EXPECT_FALSE(mixer->playing(v));

    auto w = mixer->startVoice(c, 1, false);
    mixer->setLoop(w, true);
    wait(500);
    EXPECT_TRUE(mixer->playing(w));
}

TEST_F(MixerAudioTest, APausedVoiceHoldsItsPlace) {
    auto c = clip(0.1f);
    auto v = mixer->startVoice(c, 1, false);
    mixer->pauseVoice(v);
    // Three times the clip's length: an unpaused voice would have ended. A paused one still counts
    // as playing.
    wait(300);
    EXPECT_TRUE(mixer->playing(v));
    mixer->resumeVoice(v);
    wait(600);
    EXPECT_FALSE(mixer->playing(v));
}

TEST_F(MixerAudioTest, TheAudioModelPlaysThroughIt) {
    World world{WorldConfig{HH_TEST_DATA}};
    // Ownership moves to the audio system on the next line, so this plain pointer is valid only
    // while that system keeps the backend. TearDown then finds mixer empty.
    MixerAudio* raw = mixer.get();
    AudioSystem::of(world).setBackend(std::move(mixer));
    auto c = std::shared_ptr<const AudioClip>(silentClip(1.0f));
    Voice voice;
    ASSERT_TRUE(AudioSystem::of(world).start(voice, c, 1, false, false));
    EXPECT_TRUE(raw->playing(voice.handle));
    AudioSystem::of(world).stop(voice);
    EXPECT_FALSE(raw->playing(voice.handle));
}

}  // namespace
}  // namespace hh::test
