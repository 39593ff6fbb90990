#pragma once
// Father's random voice lines: the clips in list order, forever, each followed by
// delayBetweenClips seconds of silence, on an audio source it adds to its own object.

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class FatherAudioManageer : public Component {
public:
    std::vector<AssetRef<AudioClip>> audioClips;
    float delayBetweenClips = 1;
    Ref<AudioSource> audioSource;  // added at start
    int currentClipIndex = 0;

    void start() override;

    void PlayNextClip();
    void OnClipFinished();  // by name, after the clip and the silence
};

}  // namespace hh::game
