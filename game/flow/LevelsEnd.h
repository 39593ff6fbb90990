#pragma once
// Switches a level's object off a while after this object is activated (the end of a
// level's closing scene).

#include "game/PlatformTypes.h"

namespace hh::game {

class LevelsEnd : public Component {
public:
    Ref<Object> Level;  // switched off
    float time = 0;     // seconds after each activation

    void onEnable() override;
    void objectoff();  // by name, time seconds after the activation
};

}  // namespace hh::game
