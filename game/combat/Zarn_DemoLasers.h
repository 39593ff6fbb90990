#pragma once
// The firing logic and ammunition bar of one gun (and of the mage weapon). A press
// costs 0.2 of the bar (the mage weapon 0.1), taken from the bar as it stands, and
// starts a beam at the fire point; the release winds the beam down and removes it a
// second later. An empty gun refuses to fire and shows its reload offer.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh {
class Button;
}

namespace hh::game {

class Zarn_LaserDemo;

class Zarn_DemoLasers : public Component {
public:
    static inline Ref<Zarn_DemoLasers> instance;  // the first live one
    Ref<Object> FirePoint;                        // where beams start and which way they point
    std::vector<std::string> beamTemplates;       // beam prefabs
    Ref<Image> firefiller;                        // the ammunition bar
    Ref<Button> firebtn;
    Ref<Object> reloadgun;                        // the reload offer
    int beamIndex = 0;
    Ref<Object> Instance;                         // the live beam
    Ref<Zarn_LaserDemo> LaserScript, LaserScript2;  // its effect components, each possibly absent

    void awake() override;
    void onEnable() override;
    void start() override;

    void fillthelaser();
    void fire();
    void dontfire();
    void MageFire();
    void dontmagefire();
    void Counter(int count);

    static bool empty(float fill) { return fill <= 1e-4f; }  // five shots of 0.2 in floats count as empty

private:
    void shoot();  // a new beam in place of the last one
    Sequence removeLater(Ref<Object> beam);
};

}  // namespace hh::game
