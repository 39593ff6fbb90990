#pragma once
// The punching bag: locked until an interstitial was offered once. Used unlocked it
// punches (the punch effect, a swing, its sound); once unlocked anything that hits it,
// except the ground, swings it.

#include "game/PlatformTypes.h"

namespace hh::game {

class Ads_Manager;
class GameManger;
class Punching;

class MousePunchingBag : public Component {
public:
    static inline Ref<MousePunchingBag> instance;  // the first one created
    Ref<Ads_Manager> mediation;
    Ref<GameManger> gamemanager;
    Ref<Animator> animator;
    Ref<AudioSource> au;
    AssetRef<AudioClip> punchingSound;
    Ref<Punching> punchingScripts;

    void awake() override;
    void start() override;
    void onCollisionEnter(const Contact& c) override;

    void StartPunchingBag();  // the interaction ray: punch, or offer the unlock
    void Get_PunchingBag();
    void Cross_PunchingBag();
    void Punch();

private:
    void swing();  // one of the two swing states, at random
};

}  // namespace hh::game
