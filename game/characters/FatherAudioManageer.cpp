/*
 * Plays a list of clips one after another in a loop. start adds the audio source and plays the
 * first clip; PlayNextClip plays the clip at currentClipIndex and schedules OnClipFinished, which
 * moves the index on and calls PlayNextClip again. The pending call is all that carries the loop,
 * so it ends when either method returns early.
 */
#include "game/characters/FatherAudioManageer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {

void FatherAudioManageer::start() {
    audioSource = object().addComponent<AudioSource>();
    PlayNextClip();
}

void FatherAudioManageer::PlayNextClip() {
    if (audioClips.empty()) return logWarn("game", "No audio clips assigned to the AudioLooper.");
    // Once Father slaps, the looper is switched off; its pending call ends the loop.
    if (!isActiveAndEnabled() || !audioSource) return;
    // The index is a registered field, so a value set from outside may not fit the list; such a
    // value falls back to the first clip.
    if (currentClipIndex < 0 || currentClipIndex >= static_cast<int>(audioClips.size())) currentClipIndex = 0;
    const AssetRef<AudioClip>& clip = audioClips[static_cast<size_t>(currentClipIndex)];
    audioSource->clip = clip;
    audioSource->play();
    // With the default delay of 1, a 4 s clip schedules the call after 5 s. An empty slot counts
    // as 0 s, so the loop moves on after the delay alone.
    invoke("OnClipFinished", (clip ? clip->length() : 0.0f) + delayBetweenClips);
}

void FatherAudioManageer::OnClipFinished() {
    if (audioClips.empty()) return;
    // With three clips the index runs 0, 1, 2, 0. The check for an empty list also keeps the
    // remainder from dividing by zero.
    currentClipIndex = (currentClipIndex + 1) % static_cast<int>(audioClips.size());
    PlayNextClip();
}

HH_REGISTER_COMPONENT(FatherAudioManageer) {
    c.field("audioClips", &FatherAudioManageer::audioClips)
        .field("delayBetweenClips", &FatherAudioManageer::delayBetweenClips)
        .field("audioSource", &FatherAudioManageer::audioSource)
        .field("currentClipIndex", &FatherAudioManageer::currentClipIndex)
        .method("PlayNextClip", &FatherAudioManageer::PlayNextClip)
        .method("OnClipFinished", &FatherAudioManageer::OnClipFinished);
}

}  // namespace hh::game
