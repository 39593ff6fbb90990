/*
 * Runs a bag that can be punched once its unlock flag is set in the store. Using it goes through
 * StartPunchingBag, which either punches or opens the shared offer panel from propoffer. The
 * panel's get button sets the flag and then calls StartPunchingBag again, so the press that
 * unlocks the bag also lands the first punch. Punches and collisions share swing for the
 * animation.
 */
#include "game/props/MousePunchingBag.h"

#include "game/ads/Ads_Manager.h"
#include "game/economy/StoreKeys.h"
#include "game/flow/GameManger.h"
#include "game/props/PropOffer.h"
#include "game/props/Punching.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <string>

namespace hh::game {

void MousePunchingBag::awake() {
    // The first bag to wake keeps the static reference while it is set; later bags leave it alone
    // but still make sure the key exists.
    if (!instance) instance = Ref<MousePunchingBag>(this);
    propoffer::ensureKey(world(), keys::punchingBag);
}

void MousePunchingBag::start() {
    mediation = Ref<Ads_Manager>(world().findObjectOfType<Ads_Manager>());
    // Needs GameManger::instance to be set by now. Without it the later calls pass a null panel,
    // and open then only logs a warning instead of pausing.
    gamemanager = GameManger::instance;
}

void MousePunchingBag::StartPunchingBag() {
    if (propoffer::unlocked(world(), keys::punchingBag))
        Punch();
    else
        propoffer::open(*this, gamemanager.get(), gamemanager ? gamemanager->PunchingBagPannel.get() : nullptr);
}

void MousePunchingBag::Get_PunchingBag() {
    // The follow-up is StartPunchingBag rather than Punch, so the flag is read again; it works
    // because getButton stores 1 before running it.
    propoffer::getButton(*this, mediation.get(), gamemanager.get(),
                         gamemanager ? gamemanager->PunchingBagPannel.get() : nullptr, keys::punchingBag,
                         [this] { StartPunchingBag(); });
}

void MousePunchingBag::Cross_PunchingBag() {
    propoffer::close(world(), gamemanager.get(), gamemanager ? gamemanager->PunchingBagPannel.get() : nullptr);
}

void MousePunchingBag::swing() {
    // The upper bound is exclusive: the draw gives 1 or 2, hence the states PunchingBag1 and
    // PunchingBag2. A third state needs range(1, 4).
    const int which = world().random().range(1, 3);
    if (animator) animator->play("PunchingBag" + std::to_string(which));
}

void MousePunchingBag::Punch() {
    if (punchingScripts) punchingScripts->Attack();
    swing();
    if (au) au->playOneShot(punchingSound);
}

void MousePunchingBag::onCollisionEnter(const Contact& c) {
    // Compares with exactly 1, the value getButton stores, while unlocked accepts anything but 0.
    if (Store::of(world()).getInt(keys::punchingBag) != 1) return;
    // The tag test needs an object, so a contact without one still swings the bag. Contacts swing
    // it silently: effect and sound belong to Punch.
    if (c.other && c.other->tag() == "Ground") return;
    swing();
}

HH_REGISTER_COMPONENT(MousePunchingBag) {
    c.field("mediation", &MousePunchingBag::mediation)
        .field("gamemanager", &MousePunchingBag::gamemanager)
        .field("animator", &MousePunchingBag::animator)
        .field("au", &MousePunchingBag::au)
        .field("punchingSound", &MousePunchingBag::punchingSound)
        .field("punchingScripts", &MousePunchingBag::punchingScripts)
        .method("StartPunchingBag", &MousePunchingBag::StartPunchingBag)
        .method("Get_PunchingBag", &MousePunchingBag::Get_PunchingBag)
        .method("Cross_PunchingBag", &MousePunchingBag::Cross_PunchingBag)
        .method("Punch", &MousePunchingBag::Punch);
}

}  // namespace hh::game
