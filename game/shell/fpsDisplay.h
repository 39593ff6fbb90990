#pragma once
// A frame-time and frame-rate overlay in the top-left corner: the frame time smoothed
// by a tenth each frame, in milliseconds and frames per second. Also asks the platform
// for a target frame rate of 300.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class fpsDisplay : public Component {
public:
    float deltaTime = 0;  // seconds, smoothed; starts at 0

    void update() override;
    void onGui() override;

    std::string label() const;                   // "16.7 ms (60 fps)"
    static int fontSize(int screenHeight);       // 2h / 20
    static int labelHeight(int screenHeight);    // 2h / 100
};

}  // namespace hh::game
