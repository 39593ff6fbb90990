/*
 * Moves through the tutorial by keeping levelnum and the active step object in line. fillvalue
 * drives the bar and, once it is full, calls tutorialincrement, which swaps the step objects and
 * has btnson hand out the new step's button. welldonepanelon only stores the finished flag;
 * onEnable reads it at the next activation.
 */
#include "game/flow/TutorialLevels.h"

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/store/Store.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace hh::game {
namespace {

void setActive(const Ref<Object>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// Tests the whole hierarchy, so a tutorial under an inactive parent does not count as running.
TutorialLevels* TutorialLevels::running() {
    TutorialLevels* t = instance.get();
    return t && t->object().activeInHierarchy() ? t : nullptr;
}

void TutorialLevels::awake() {
    if (!instance) instance = this;
}

void TutorialLevels::onEnable() {
    if (Store::of(world()).getInt(keys::tutorialLevels) != 1) {
        // levelnum is not reset here, so switching the object off and on again resumes at the step
        // reached.
        if (Object* s = step(levelnum)) s->setActive(true);
        setActive(torch, true);  // the torch is the tutorial's: held while it runs
        return;
    }
    setActive(crouchbtn, true);
    setActive(jumpbtn, true);
    if (Object* s = step(levelnum)) s->setActive(false);
    showSelectedGun();
    // Switching the object off leads to onDisable, the only place here that hands out the fire
    // button.
    object().setActive(false);
}

// The stored flag is not checked, so leaving the tutorial part-way also hands out the fire button
// and the gun.
void TutorialLevels::onDisable() {
    setActive(torch, false);
    setActive(firebtn, true);
    showSelectedGun();
}

void TutorialLevels::showSelectedGun() {
    if (Guns.empty()) return;  // a scene without guns
    const int g = Store::of(world()).getInt(keys::selectedGun);
    // The index comes from the store and may not fit this scene: with 3 guns, -1 and 3 are logged,
    // as is an empty slot.
    if (g < 0 || g >= static_cast<int>(Guns.size()) || !Guns[static_cast<std::size_t>(g)])
        return logWarn("flow", "TutorialLevels '{}': no gun {} of {}", object().path(), g, Guns.size());
    Guns[static_cast<std::size_t>(g)]->setActive(true);
}

Object* TutorialLevels::step(int index) {
    if (index >= 0 && index < static_cast<int>(tutorial_levels.size()) && tutorial_levels[static_cast<std::size_t>(index)])
        return tutorial_levels[static_cast<std::size_t>(index)].get();
    logWarn("flow", "TutorialLevels '{}': no step {} of {}", object().path(), index, tutorial_levels.size());
    return nullptr;
}

void TutorialLevels::fillvalue() {
    if (!img) return logWarn("flow", "TutorialLevels '{}' has no progress bar", object().path());
    // Read before the tween starts, so a call that starts a fill does not also advance. From 0,
    // the first call tweens to 1 over 0.5 s; a call at 0.4 aims at 1 again; the next one that
    // finds 1 moves on.
    const float fill = img->fillAmount();
    if (fill < 1) tween::imageFill(*img, std::min(fill + 1.0f, 1.0f), fillSeconds);
    if (fill >= 1) {
        img->setFillAmount(0);
        // tutorialincrement shows the background again for the next step, but returns early on the
        // last step, where it stays hidden.
        setActive(imgBG, false);
        tutorialincrement();
    }
}

void TutorialLevels::tutorialincrement() {
    // The cast comes before the subtraction, so an empty list gives -1 and returns here instead of
    // wrapping to a huge unsigned value.
    if (levelnum >= static_cast<int>(tutorial_levels.size()) - 1) return;
    if (Object* s = step(levelnum)) s->setActive(false);
    ++levelnum;
    if (Object* s = step(levelnum)) s->setActive(true);
    setActive(imgBG, true);
    // Must follow both the increment, as btnson reads the new levelnum, and the line above, as
    // btnson hides the background again from step 3 on.
    btnson();
}

void TutorialLevels::btnson() {
    if (levelnum == 1) setActive(crouchbtn, true);
    if (levelnum == 2) setActive(jumpbtn, true);
    if (levelnum >= 3) setActive(imgBG, false);
}

void TutorialLevels::welldonepanelon() { Store::of(world()).setInt(keys::tutorialLevels, 1); }

HH_REGISTER_COMPONENT(TutorialLevels) {
    c.field("img", &TutorialLevels::img)
        .field("tutorial_levels", &TutorialLevels::tutorial_levels)
        .field("levelnum", &TutorialLevels::levelnum)
        .field("torch", &TutorialLevels::torch)
        .field("imgBG", &TutorialLevels::imgBG)
        .field("crouchbtn", &TutorialLevels::crouchbtn)
        .field("jumpbtn", &TutorialLevels::jumpbtn)
        .field("firebtn", &TutorialLevels::firebtn)
        .field("Guns", &TutorialLevels::Guns)
        .method("fillvalue", &TutorialLevels::fillvalue)
        .method("tutorialincrement", &TutorialLevels::tutorialincrement)
        .method("welldonepanelon", &TutorialLevels::welldonepanelon)
        .method("btnson", &TutorialLevels::btnson);
}

}  // namespace hh::game
