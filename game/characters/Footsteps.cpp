/*
 * Measures a figure's speed each frame and uses it for both its animation and the loudness of its
 * steps. awake finds the components, update keeps the speed in speed_ and passes it to the
 * animator, and FootStepPlay reads the kept value when a step event arrives.
 */
#include "game/characters/Footsteps.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"

#include <algorithm>

namespace hh::game {

void Footsteps::awake() {
    agent_ = getComponent<NavMeshAgent>();
    // Only empty fields are filled, so an animator or source assigned beforehand stays in use.
    if (!animator) animator = getComponent<Animator>();
    if (!source) source = getComponent<AudioSource>();
}

void Footsteps::update() {
    if (NavMeshAgent* agent = agent_.get()) {
        // An agent takes precedence over body even while it is switched off: the speed is then 0
        // and body is not read.
        speed_ = agent->isActiveAndEnabled() ? glm::length(agent->velocity()) : 0.0f;
    } else if (CharacterController* capsule = body.get()) {
        // Along the ground only: falling or a jump is no walk.
        const Vec3 v = capsule->velocity();
        // A velocity of (3, -5, 4) gives a speed of 5; the fall of 5 is left out.
        speed_ = capsule->isActiveAndEnabled() ? glm::length(Vec2(v.x, v.z)) : 0.0f;
    } else {
        // speed_ keeps its initial 0 for such a figure, so with a positive fullVolumeSpeed its
        // steps play at minVolume.
        return;  // nothing to read: whoever moves the figure sets its animator
    }
    if (animator) animator->setFloat(speedParameter, speed_);
}

void Footsteps::FootStepPlay() {
    if (!source || footSteps.empty()) {
        if (!warned_) logWarn("game", "{}: Footsteps needs an AudioSource and at least one step sound", object().path());
        warned_ = true;
        return;
    }
    const auto& clip = footSteps[static_cast<size_t>(world().random().range(0, static_cast<int>(footSteps.size())))];
    // With the defaults, speed 1.75 gives 0.5, 0.7 gives 0.2 and is raised to 0.35, and 7 is cut
    // to 1. A fullVolumeSpeed of 0 or less means full volume instead of a division by zero.
    const float loudness = fullVolumeSpeed > 0 ? speed_ / fullVolumeSpeed : 1.0f;
    // The inner clamp keeps the lower bound from exceeding 1, since std::clamp is undefined when
    // its bounds are reversed.
    source->playOneShot(clip, std::clamp(loudness, std::clamp(minVolume, 0.0f, 1.0f), 1.0f));
}

HH_REGISTER_COMPONENT(Footsteps) {
    c.field("animator", &Footsteps::animator)
        .field("speedParameter", &Footsteps::speedParameter)
        .field("footSteps", &Footsteps::footSteps)
        .field("source", &Footsteps::source)
        .field("body", &Footsteps::body)
        .field("fullVolumeSpeed", &Footsteps::fullVolumeSpeed)
        .field("minVolume", &Footsteps::minVolume)
        .method("FootStepPlay", &Footsteps::FootStepPlay);
}

}  // namespace hh::game
