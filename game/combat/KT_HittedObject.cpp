/*
 * Wears down a target's health and handles its death. TakeDamage updates the bar and, at zero or
 * below, branches on whether a level is running: a level counts the kill and schedules
 * levelcomplete, while free play slows time and opens the coin panel. Both branches record the
 * dead object in the gameplay manager, and the target then hides itself.
 */
#include "game/combat/KT_HittedObject.h"

#include "game/ads/AdRequests.h"
#include "game/ads/Ads_Manager.h"
#include "game/combat/ByName.h"
#include "game/combat/EnemyKilledCount.h"
#include "game/flow/GameManger.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace hh::game {

void KT_HittedObject::awake() {
    if (!instance) instance = Ref<KT_HittedObject>(this);
}

// Refills on every enable, so a target switched back on after its death starts at full health.
void KT_HittedObject::onEnable() { health = startHealth; }

void KT_HittedObject::TakeDamage(float amount) {
    health -= amount;
    // With startHealth 100, 30 damage leaves a fill of 0.7. A zero startHealth shows an empty bar
    // instead of dividing by zero.
    if (healthBar) healthBar->setFillAmount(startHealth != 0 ? health / startHealth : 0);
    if (health > 0) return;
    GameManger* gm = GameManger::instance.get();
    // Does nothing without a manager or a particle template, so a death still completes without
    // the effect.
    auto blood = [&] {
        if (gm && !gm->bloodparticles.empty())
            world().instantiate(gm->bloodparticles, transform().position(), Quat(1, 0, 0, 0));
    };
    if (byname::levelRunning(world())) {
        blood();
        if (EnemyKilledCount* counter = EnemyKilledCount::Instance.get()) {
            logInfo("game", "01");
            if (counter->killed) {
                logInfo("game", "02");
                counter->increase();
            } else {
                logInfo("game", "03");
            }
        } else {
            logInfo("game", "0");
        }
        if (gm) gm->Died_Monster = Ref<Object>(&object());
        // Scheduled by its registered name, so this string, the one in cancelInvoke and the
        // registration must agree.
        invoke("levelcomplete", 1.5f);
    } else {
        // At a quarter scale, one real second advances game time by 0.25 s.
        world().time().setTimeScale(0.25f);
        blood();
        if (gm) {
            gm->Died_Monster = Ref<Object>(&object());
            if (gm->coinspanel) gm->coinspanel->setActive(true);
        } else {
            logWarn("game", "{}: no gameplay manager to offer coins for the kill", object().path());
        }
    }
    object().setActive(false);
}

void KT_HittedObject::levelcomplete() {
    // The counter's killed flag gates the panel here just as it gates the count in TakeDamage; the
    // manager call below happens either way.
    if (EnemyKilledCount* counter = EnemyKilledCount::Instance.get()) {
        logInfo("game", "04");
        if (counter->killed) {
            logInfo("game", "05");
            counter->completepanel();
        } else {
            logInfo("game", "06");
        }
    } else {
        logInfo("game", "00");
    }
    if (GameManger* gm = GameManger::instance.get()) gm->diedmonsterback(15);
    cancelInvoke("levelcomplete");
}

void KT_HittedObject::showinterad() { interstitial(Ads_Manager::instance.get()); }

HH_REGISTER_COMPONENT(KT_HittedObject) {
    c.field("startHealth", &KT_HittedObject::startHealth)
        .field("health", &KT_HittedObject::health)
        .field("healthBar", &KT_HittedObject::healthBar)
        .method("TakeDamage", &KT_HittedObject::TakeDamage)
        .method("levelcomplete", &KT_HittedObject::levelcomplete)
        .method("showinterad", &KT_HittedObject::showinterad);
}

}  // namespace hh::game
