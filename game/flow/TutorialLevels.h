#pragma once
// The tutorial of the first play: a row of steps (groups of objects) shown one at a
// time. Footsteps, crouching and jumps fill the progress bar, and the next such action
// after it is full moves to the next step; a pickup or a throw moves on at once. The
// crouch, jump and fire buttons and the gun are held back until introduced. Once the
// stored "tutorial_levels" is 1, an activation hands everything out and switches the
// tutorial off.
//
// The player, the jump control and the pickables report through running(): a
// tutorial that exists and is active (a finished one switches its object off).

#include "game/PlatformTypes.h"

#include <vector>

namespace hh::game {

class TutorialLevels : public Component {
public:
    static inline Ref<TutorialLevels> instance;  // the live tutorial (first one wins); none outside tutorial scenes
    static constexpr float fillSeconds = 0.5f;

    Ref<Image> img;                           // the progress bar, fill 0..1
    std::vector<Ref<Object>> tutorial_levels;  // the steps, in order
    int levelnum = 0;                         // the current step
    Ref<Object> torch;                        // shown while the player stands
    Ref<Object> imgBG;                        // the bar's background, shown on the first three steps
    Ref<Object> crouchbtn;
    Ref<Object> jumpbtn;
    Ref<Object> firebtn;
    std::vector<Ref<Object>> Guns;            // the gun models by gun index

    // The live tutorial when it is active, else null.
    static TutorialLevels* running();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void fillvalue();          // one unit of progress on a measured step
    void tutorialincrement();  // the next step; the last one stays
    void welldonepanelon();    // the tutorial is finished: stored "tutorial_levels" = 1
    void btnson();             // the buttons the current step introduces

private:
    Object* step(int index);  // tutorial_levels[index], logged when missing
    void showSelectedGun();
};

}  // namespace hh::game
