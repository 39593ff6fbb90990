/*
 * Plays uploaded clips as voices on SDL_mixer channels and keeps its own record of which voice
 * holds which channel. Clips and voices live in maps by handle, and owner_ leads from a channel
 * back to its voice. Calls that take a voice handle go through find(), which also drops voices
 * that have ended, so no callback is needed. pump() must run regularly, because a voice switched
 * to loop during a single pass is restarted there.
 */
#include "platform/desktop/MixerAudio.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace hh {

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& error) {
    std::unique_ptr<MixerAudio> m(new MixerAudio());
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        m->ownsAudio_ = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        if (m->ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The unique_ptr still runs the destructor on this return, so the flag is cleared to keep
        // it from quitting the audio subsystem a second time.
        m->ownsAudio_ = false;
        return nullptr;
    }
    // The device may open with another rate or channel count than asked for; upload() converts to
    // what is read here.
    Mix_QuerySpec(&m->frequency_, &m->format_, &m->channels_);
    Mix_AllocateChannels(kChannels);
    logInfo("audio", "SDL_mixer at {} Hz, {} channels ({})", m->frequency_, m->channels_,
            SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return m;
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    for (auto& [h, c] : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioBackend::ClipHandle MixerAudio::upload(const AudioClip& clip) {
    if (clip.samples().empty() || clip.sampleRate <= 0) return 0;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_), frequency_) < 0) {
        logWarn("audio", "cannot convert a clip of {} Hz: {}", clip.sampleRate, SDL_GetError());
        return 0;
    }
    Clip c;
    const int inBytes = static_cast<int>(clip.samples().size() * sizeof(std::int16_t));
    // SDL converts in place, so the buffer needs room for the input times len_mult. One second of
    // 22050 Hz 16-bit mono is 44100 bytes and becomes 176400 in 44100 Hz 16-bit stereo.
    c.bytes.resize(static_cast<std::size_t>(inBytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy_n(reinterpret_cast<const Uint8*>(clip.samples().data()), inBytes, c.bytes.data());
    cvt.buf = c.bytes.data();
    cvt.len = inBytes;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        logWarn("audio", "cannot convert a clip: {}", SDL_GetError());
        return 0;
    }
    c.bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : inBytes));
    // The chunk borrows this memory without copying it, so bytes must have its final size before
    // this call.
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) {
        logWarn("audio", "cannot take a clip: {}", Mix_GetError());
        return 0;
    }
    c.lengthMs = static_cast<Uint32>(std::lround(clip.length() * 1000.0f));
    ClipHandle h = ++nextClip_;
    // The chunk points into bytes: the vector moves into the map without reallocating.
    clips_.emplace(h, std::move(c));
    return h;
}

// Gives the voice's state, or null after erasing it when its sound is over. A voice with
// restartAsLoop set survives a silent channel, because pump() is going to start it again. The
// pointer holds until the voice is erased.
MixerAudio::VoiceState* MixerAudio::find(VoiceHandle v) {
    auto it = voices_.find(v);
    if (it == voices_.end()) return nullptr;
    int ch = it->second.channel;
    // The channel went to another voice, or the sound ended by itself.
    if (ch < 0 || ch >= kChannels || owner_[ch] != v || (!Mix_Playing(ch) && !it->second.restartAsLoop)) {
        if (ch >= 0 && ch < kChannels && owner_[ch] == v) owner_[ch] = 0;
        voices_.erase(it);
        return nullptr;
    }
    return &it->second;
}

const MixerAudio::VoiceState* MixerAudio::find(VoiceHandle v) const { return const_cast<MixerAudio*>(this)->find(v); }

AudioBackend::VoiceHandle MixerAudio::startVoice(ClipHandle clip, float volume, bool loop) {
    auto it = clips_.find(clip);
    if (it == clips_.end()) return 0;
    int ch = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;
    // The mixer picked a free channel, so a voice still recorded on it has ended or was waiting
    // for its loop restart; its handle goes dead here.
    if (VoiceHandle old = owner_[ch]) voices_.erase(old);
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    Mix_SetPanning(ch, 255, 255);  // the channel's last voice may have left it panned
    VoiceHandle h = ++nextVoice_;
    owner_[ch] = h;
    voices_[h] = VoiceState{ch, clip, loop, loop, false, SDL_GetTicks(), 0, 0};
    return h;
}

void MixerAudio::stopVoice(VoiceHandle v) {
    if (auto* s = find(v)) {
        Mix_HaltChannel(s->channel);
        owner_[s->channel] = 0;
        voices_.erase(v);
    }
}

void MixerAudio::setVolume(VoiceHandle v, float volume) {
    if (auto* s = find(v))
        Mix_Volume(s->channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// A balance: the far ear fades out, the near one stays full, so a sound straight ahead
// is as loud as an unpanned one.
void MixerAudio::setPan(VoiceHandle v, float pan) {
    auto* s = find(v);
    if (!s) return;
    const float p = std::clamp(pan, -1.0f, 1.0f);
    auto level = [](float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    // At pan 0.5 the left level is 128 and the right one is clamped to 255.
    Mix_SetPanning(s->channel, level(1 - p), level(1 + p));
}

void MixerAudio::setLoop(VoiceHandle v, bool loop) {
    auto* s = find(v);
    if (!s || s->loop == loop) return;
    s->loop = loop;
    const Clip& c = clips_[s->clip];
    if (!loop) {
        s->restartAsLoop = false;
        // Let the pass that is playing finish, then stop.
        Uint32 now = s->pausedAt ? s->pausedAt : SDL_GetTicks();
        // Time spent paused does not count as played. With a 2000 ms clip and 4500 ms played, 500
        // ms of the current pass are gone and 1500 are left.
        Uint32 played = now - s->startedAt - s->pausedFor;
        Uint32 left = c.lengthMs > 0 ? c.lengthMs - played % c.lengthMs : 0;
        // A delay of 0 would cancel the expiry instead of ending the sound, hence at least 1.
        Mix_ExpireChannel(s->channel, static_cast<int>(std::max<Uint32>(left, 1)));
    } else if (s->mixerLoops) {
        Mix_ExpireChannel(s->channel, -1);  // still repeating: only the pending end goes
    } else {
        s->restartAsLoop = true;
    }
}

void MixerAudio::pauseVoice(VoiceHandle v) {
    if (auto* s = find(v); s && !s->pausedAt) {
        Mix_Pause(s->channel);
        // 0 means not paused, so a pause at tick 0 is stored as 1.
        s->pausedAt = std::max<Uint32>(SDL_GetTicks(), 1);
    }
}

void MixerAudio::resumeVoice(VoiceHandle v) {
    if (auto* s = find(v); s && s->pausedAt) {
        Mix_Resume(s->channel);
        s->pausedFor += SDL_GetTicks() - s->pausedAt;
        s->pausedAt = 0;
    }
}

void MixerAudio::pump() {
    for (auto& [h, s] : voices_) {
        // Waits until the single pass has ended, and skips a voice that is paused or has lost its
        // channel.
        if (!s.restartAsLoop || s.pausedAt || s.channel < 0 || owner_[s.channel] != h || Mix_Playing(s.channel)) continue;
        int volume = Mix_Volume(s.channel, -1);
        if (Mix_PlayChannel(s.channel, clips_[s.clip].chunk, -1) < 0) continue;
        Mix_Volume(s.channel, volume);
        s.restartAsLoop = false;
        s.mixerLoops = true;
        s.startedAt = SDL_GetTicks();
        s.pausedFor = 0;
    }
}

bool MixerAudio::playing(VoiceHandle v) const { return find(v) != nullptr; }

}  // namespace hh
