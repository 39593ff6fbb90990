#pragma once
// The walk of a figure whose own behaviour gives its animator no speed (Father, the
// Baby, the player's figure): every frame the speed of the navigation agent on the same
// object (when it has one, else the ground speed of `body`) goes into a float of the
// animator, so its walk, run and crawl cycles keep pace
// with the ground, and each step event of those cycles (FootStepPlay) plays one of the
// step sounds on the audio source, louder the faster the figure goes. Mother's own
// behaviour does both for her ("Magnitude", Enemy::FootStepPlay).

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class Footsteps : public Component {
public:
    Ref<Animator> animator;                      // default: the one on the same object
    std::string speedParameter = "Speed";        // the animator float that gets the speed
    std::vector<AssetRef<AudioClip>> footSteps;  // step sounds, one picked at random per step
    Ref<AudioSource> source;                     // default: the one on the same object
    Ref<CharacterController> body;               // read without an agent: the player's capsule under his figure
    float fullVolumeSpeed = 3.5f;                // a step at this speed or faster is at full volume
    float minVolume = 0.35f;                     // the volume of a step at walking pace and below

    float speed() const { return speed_; }       // the agent's, as given to the animator this frame

    // Called by the step events of the figure's walk and run clips.
    void FootStepPlay();

    void awake() override;
    void update() override;

private:
    Ref<NavMeshAgent> agent_;
    float speed_ = 0;
    bool warned_ = false;
};

}  // namespace hh::game
