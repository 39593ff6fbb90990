#pragma once
// The coin celebration: each time its object is activated, the coins of the pile pop
// up one after another (0.1 s apart), fly to the coin counter and shrink away, with a
// jingle at once and again after 1 s. With n coins it lasts 1.8 + 0.1 × (n − 1) s.
// Every activation starts over from the coins' resting places.

#include <vector>

#include "game/PlatformTypes.h"

namespace hh::game {

class coinReward : public Component {
public:
    static inline Ref<coinReward> instance;  // the celebration created last

    Ref<Object> pileOfCoins;              // each child is one coin image
    std::vector<Vec2> initialPos;         // resting anchored position of each coin, by child index
    std::vector<Quat> initialRotation;    // resting local rotation of each coin, by child index
    Ref<Object> Target;                   // the coin counter the coins fly to
    Ref<AudioSource> au;                  // plays the jingle
    AssetRef<AudioClip> coinsCollection;  // the jingle

    void awake() override;
    void onEnable() override;
    void start() override;

    void CollectionSound();  // the second jingle, by a delayed call

private:
    Vec2 targetPosition() const;
    void playJingle();
};

}  // namespace hh::game
