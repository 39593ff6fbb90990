/*
 * Passes scene changes on to the world's scenes and registers the fields and methods by name; the
 * replacing loads can first set the time scale back to 1.
 */
#include "platform/core/SceneSwitch.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh {

void SceneSwitch::Load() {
    if (resetTimeScale) world().time().setTimeScale(1);
    world().scenes().loadScene(sceneName);
}

// Ignores resetTimeScale: the scenes already loaded stay, and so does their time scale.
void SceneSwitch::LoadAdditive() { world().scenes().loadScene(sceneName, LoadMode::Additive); }

void SceneSwitch::LoadByIndex(int buildIndex) {
    if (resetTimeScale) world().time().setTimeScale(1);
    world().scenes().loadScene(buildIndex);
}

HH_REGISTER_COMPONENT(SceneSwitch) {
    c.field("sceneName", &SceneSwitch::sceneName)
        .field("resetTimeScale", &SceneSwitch::resetTimeScale)
        .method("Load", &SceneSwitch::Load)
        .method("LoadAdditive", &SceneSwitch::LoadAdditive)
        .method("LoadByIndex", &SceneSwitch::LoadByIndex);
}

}  // namespace hh
