#pragma once
// A straight beam between two world points, drawn as a glowing band by the desktop
// client (a gun's beam, the laser light). Disabled, it is not drawn. The texture scales
// are kept for the beam's look: how often its main and noise patterns repeat.

#include "platform/core/Component.h"

namespace hh {

class LineRenderer : public Component {
public:
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 1};
    float width = 0.05f;
    Color color{1, 0.2f, 0.2f, 1};
    Vec2 mainTextureScale{1, 1};
    Vec2 noiseTextureScale{1, 1};

    float length() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace hh
