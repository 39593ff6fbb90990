/*
 * Passes the static master volume on to the current world's AudioSystem, and enters or removes the
 * listener there as it is enabled or disabled.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh {

float AudioListener::volume() {
    World* w = World::currentOrNull();
    // Without a world, reading gives full volume, while setVolume() logs an error and changes
    // nothing.
    return w ? AudioSystem::of(*w).masterVolume() : 1.0f;
}

void AudioListener::setVolume(float v) {
    World* w = World::currentOrNull();
    if (!w) return logError("audio", "master volume set without a world");
    AudioSystem::of(*w).setMasterVolume(v);
}

void AudioListener::onEnable() { AudioSystem::of(world()).add(*this); }

void AudioListener::onDisable() {
    if (auto* s = world().service<AudioSystem>()) s->remove(*this);
}

HH_REGISTER_COMPONENT(AudioListener) {}

}  // namespace hh
