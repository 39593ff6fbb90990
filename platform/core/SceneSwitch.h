#pragma once
// Loads a scene when told to: the by-name methods of this component are what scene
// buttons and events bind to ("Load" replaces every loaded scene, "LoadAdditive" adds
// one). The load happens at the end of the frame.

#include "platform/core/Component.h"

#include <string>

namespace hh {

class SceneSwitch : public Component {
public:
    std::string sceneName;  // a scene of assets/scenes/
    bool resetTimeScale = true;  // a scene is never entered paused

    void Load();
    void LoadAdditive();
    void LoadByIndex(int buildIndex);
};

}  // namespace hh
