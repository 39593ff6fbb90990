#pragma once
// A treasure box on key-hunt levels: walking into it hands the view to a scene camera
// while the box opens, then gives it back after time seconds; the final box ends the
// level, any other one goes. It fires once (its box collider switches off).

#include "game/PlatformTypes.h"

namespace hh::game {

class TreasureBoxTrigger : public Component {
public:
    Ref<Object> Player;
    Ref<Object> Controlls;    // the on-screen controls
    Ref<Object> CutsceneCam;  // the scene camera of the opening
    Ref<Object> hover;        // the box's highlight
    Ref<Object> animator;     // its animator plays the opening
    float time = 0;           // seconds of the scene
    bool Final = false;       // this box ends the level

    void onTriggerEnter(const Contact& c) override;
    void levelcompletee();  // called by name after time seconds
};

}  // namespace hh::game
