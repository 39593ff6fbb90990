/*
 * Fires one weapon's beams and keeps its ammunition bar. A press drains the bar and calls shoot,
 * which replaces the previous beam and caches up to two of its effect components; the release
 * winds those down and schedules the removal. The bar's fill is the only ammunition count, so
 * whatever changes the image changes the ammunition. The mage weapon shares the beam handling but
 * has its own cost and its own ending.
 */
#include "game/combat/Zarn_DemoLasers.h"

#include "game/combat/PlayerGunFire.h"
#include "game/combat/Zarn_LaserDemo.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace hh::game {

void Zarn_DemoLasers::awake() {
    if (!instance) instance = Ref<Zarn_DemoLasers>(this);
}

void Zarn_DemoLasers::onEnable() { fillthelaser(); }

// A step of zero just brings a configured beamIndex into range.
void Zarn_DemoLasers::start() { Counter(0); }

// Steps past either end land on the opposite end: with 3 templates, 2 + 1 gives 0 and 0 - 1 gives
// 2. An empty list has last = -1, and the index settles at 0.
void Zarn_DemoLasers::Counter(int count) {
    beamIndex += count;
    const int last = static_cast<int>(beamTemplates.size()) - 1;
    if (beamIndex > last) beamIndex = 0;
    if (beamIndex < 0) beamIndex = std::max(last, 0);
}

void Zarn_DemoLasers::fillthelaser() {
    if (firefiller) firefiller->setFillAmount(1);
    if (firebtn) firebtn->interactable = true;
    if (reloadgun) reloadgun->setActive(false);
}

void Zarn_DemoLasers::fire() {
    Image* bar = firefiller.get();
    // A missing bar counts as empty here, so such a gun never fires. MageFire, by contrast, shoots
    // without one.
    if (!bar || empty(bar->fillAmount())) {
        if (firebtn) firebtn->interactable = false;
        if (reloadgun) reloadgun->setActive(true);
        return;
    }
    // The target comes from the fill at this moment, even mid-animation: a press at 1.0 aims for
    // 0.8, and another when the bar has reached 0.9 aims for 0.7.
    tween::imageFill(*bar, bar->fillAmount() - 0.2f, 1.0f);
    shoot();
}

void Zarn_DemoLasers::MageFire() {
    if (Image* bar = firefiller.get()) tween::imageFill(*bar, bar->fillAmount() - 0.1f, 0.5f);
    shoot();
}

void Zarn_DemoLasers::shoot() {
    if (Object* old = Instance.get()) {
        old->setActive(false);  // gone at once: it deals no damage in this frame
        world().destroy(*old);
    }
    // Cleared before the early returns, so a failed shot leaves no old beam for dontfire to act
    // on.
    Instance = {};
    LaserScript = {};
    LaserScript2 = {};
    if (beamIndex < 0 || beamIndex >= static_cast<int>(beamTemplates.size())) {
        logWarn("game", "{}: no beam template {}", object().path(), beamIndex);
        return;
    }
    const Transform& from = FirePoint ? FirePoint->transform() : transform();
    Object* beam = world().instantiate(beamTemplates[static_cast<std::size_t>(beamIndex)], from.position(),
                                       from.rotation(), &transform());
    if (!beam) return;
    Instance = Ref<Object>(beam);
    const auto effects = beam->getComponentsInChildren<Zarn_LaserDemo>(true);
    if (!effects.empty()) LaserScript = Ref<Zarn_LaserDemo>(effects[0]);
    if (effects.size() > 1) LaserScript2 = Ref<Zarn_LaserDemo>(effects[1]);
}

void Zarn_DemoLasers::dontfire() {
    if (LaserScript) LaserScript->DisablePrepare();
    if (LaserScript2) LaserScript2->DisablePrepare();
    if (Instance) {
        // A weapon put away meanwhile runs no sequence: its beam goes at once.
        if (isActiveAndEnabled())
            startSequence(removeLater(Instance));
        else
            world().destroy(*Instance);
    }
}

Sequence Zarn_DemoLasers::removeLater(Ref<Object> beam) {
    co_await seconds(1);
    // shoot may have destroyed this beam during the wait.
    if (Object* b = beam.get()) world().destroy(*b);
}

void Zarn_DemoLasers::dontmagefire() {
    dontfire();
    // An empty bar ends the mage weapon at the release, after dontfire has dealt with its beam;
    // mageoff then restores the gun.
    if (firefiller && empty(firefiller->fillAmount())) {
        if (PlayerGunFire* holder = PlayerGunFire::Instance.get()) holder->mageoff();
    }
}

HH_REGISTER_COMPONENT(Zarn_DemoLasers) {
    c.field("FirePoint", &Zarn_DemoLasers::FirePoint)
        .field("beamTemplates", &Zarn_DemoLasers::beamTemplates)
        .field("firefiller", &Zarn_DemoLasers::firefiller)
        .field("firebtn", &Zarn_DemoLasers::firebtn)
        .field("reloadgun", &Zarn_DemoLasers::reloadgun)
        .field("beamIndex", &Zarn_DemoLasers::beamIndex)
        .method("fillthelaser", &Zarn_DemoLasers::fillthelaser)
        .method("fire", &Zarn_DemoLasers::fire)
        .method("dontfire", &Zarn_DemoLasers::dontfire)
        .method("MageFire", &Zarn_DemoLasers::MageFire)
        .method("dontmagefire", &Zarn_DemoLasers::dontmagefire)
        .method("Counter", &Zarn_DemoLasers::Counter);
}

}  // namespace hh::game
