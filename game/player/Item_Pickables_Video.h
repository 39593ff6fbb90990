#pragma once
// A carried object the player may take only after an advertisement. Aimed at with empty
// hands, it shows the GameManger's video button instead of the interact button; that
// button shows an interstitial and Interact then starts the pick-up. Its effect hides
// while carried and shows again 5 s after a throw. Otherwise it glides, flies and lands
// as Item_Pickable does, with a flag of its own and no dart case.

#include "game/PlatformTypes.h"

#include "platform/core/Math.h"

namespace hh {
class Rigidbody;
}

namespace hh::game {

class GameManger;
class Interact;

class Item_Pickables_Video : public Component {
public:
    Ref<Interact> interact;
    Ref<Rigidbody> rb;
    float t = 0.5f;
    static inline bool ItemPicked = false;
    bool attack = false;
    bool hit = false;
    Ref<Object> ItemPieces;
    float throwStrength = 50;
    int holdingIndex = 0;
    Vec3 currentSize{1, 1, 1};
    Ref<AudioSource> au;
    AssetRef<AudioClip> DropSoundFx;
    Ref<Object> particles;         // the effect on it: hidden on pick-up, back 5 s after a throw
    Ref<GameManger> gamemanager;   // GameManger::instance, on start

    void start() override;
    void onCollisionEnter(const Contact& c) override;

    void PikBox(Object* parent);
    void ThrowBox();
    void OnParticles();       // the effect shows again
    void Get_Button_ON();     // shows the video pick-up button
    void Get_Button_OFF();    // hides it
};

}  // namespace hh::game
