#pragma once
// A light of the scene. The renderer uses the strongest enabled directional light (the
// sun through the windows, with shadows), every enabled point light that reaches an
// object (lamps, switched by activating their objects or by SetEnabled), and an
// ambient light for the sky and ground fill (a default grey when the scene has none).

#include "platform/core/Component.h"

namespace hh {

enum class LightKind { Directional, Point, Ambient };

class Light : public Component {
public:
    LightKind kind = LightKind::Point;
    Color color = colors::white;
    float intensity = 1;
    float range = 10;          // point lights: no light beyond this distance
    bool shadows = true;       // directional light: casts a shadow map
    Color groundColor{0.35f, 0.3f, 0.25f, 1};  // ambient light: the fill from below

    void SetEnabled(bool on) { setEnabled(on); }  // for scene events of switches

    void onEnable() override;
    void onDisable() override;
};

}  // namespace hh
