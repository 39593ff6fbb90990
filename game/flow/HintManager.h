#pragma once
// The hint button: after an interstitial advertisement, the off-screen marker of the
// next quest object switches on (storeroom key, sleeping pills, main-gate key, then
// the cup). Once all four are gone (picked up, or never placed) the button hides.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hh::game {

class Ads_Manager;

class HintManager : public Component {
public:
    static inline Ref<HintManager> instance;  // the live hint manager (first one wins)

    Ref<Ads_Manager> mediation;  // found at start by a scene-wide search; may be absent
    Ref<Object> hintButton;      // hidden once nothing is left to point at
    Ref<Object> cup_hint;        // the cup, fixed in the scene
    Ref<Object> key_hint;        // the storeroom key, chosen at start by its randomizer
    Ref<Object> sleeping_hint;   // the sleeping pills, chosen at start by their randomizer
    Ref<Object> mainkey_hint;    // the main-gate key, chosen at start by its randomizer

    void awake() override;
    void start() override;

    void Hint();         // bound to the hint button: an interstitial, then hintmanager()
    void hintmanager();  // points the marker at the next quest object
};

}  // namespace hh::game
