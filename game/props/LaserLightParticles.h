#pragma once
// The laser light: locked until an interstitial was offered once; then its beam shows
// while the player holds the laser pointer (the pointer's pick-up and throw switch it).

#include "game/PlatformTypes.h"

namespace hh::game {

class Ads_Manager;
class GameManger;

class LaserLightParticles : public Component {
public:
    static inline Ref<LaserLightParticles> instance;  // the first one created
    Ref<Ads_Manager> mediation;
    Ref<GameManger> gamemanager;
    Ref<Object> laserParticle;  // the beam effect
    bool throwLight = false;

    void awake() override;
    void start() override;

    void StartLaserLight();  // the pointer's pick-up: the beam, or the unlock offer
    void OnLaserLight();
    void OffLaserLight();
    void Get_LaserLight();
    void Cross_LaserLight();
};

}  // namespace hh::game
