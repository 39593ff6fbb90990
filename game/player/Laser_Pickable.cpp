/*
 * Lets the player pick up, carry and throw a prop, but only while the store holds 1 under
 * keys::laserLight. PikBox starts a glide onto the carry anchor, and the glide's completion marks
 * the object as carried. ThrowBox then arms attack, and the first contact after that switches
 * gravity back on. ItemPicked is static, so one flag serves all objects of the class, while attack
 * and hit belong to each object.
 */
#include "game/player/Laser_Pickable.h"

#include "game/economy/StoreKeys.h"
#include "game/flow/QuestManager.h"
#include "game/player/Interact.h"
#include "game/player/PickableMotion.h"
#include "game/props/LaserLightParticles.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

namespace hh::game {

// settle replaces rb, interact and currentSize whatever the scene set, and au too when there is an
// Interact.
void Laser_Pickable::start() { pickable::settle(*this, rb, interact, currentSize, au); }

void Laser_Pickable::PikBox(Object* parent) {
    if (Store::of(world()).getInt(keys::laserLight) != 1) {
        if (LaserLightParticles* laser = LaserLightParticles::instance.get())
            laser->StartLaserLight();  // offers the unlock
        else
            logInfo("game", "{}: the laser light is locked and no laser prop offers its unlock", object().path());
        return;
    }
    if (!parent) {
        logWarn("game", "{}: no carry anchor to pick it up onto", object().path());
        return;
    }
    if (laserParticles) laserParticles->setActive(false);
    // The glide outlives this call, so the callback holds a Ref and gives up if the object is gone
    // by then.
    Ref<Laser_Pickable> self(this);
    pickable::glide(*this, rb.get(), *parent, t).onComplete([self] {
        Laser_Pickable* p = self.get();
        if (!p) return;
        p->hit = false;
        ItemPicked = true;
        pickable::carried(*p, p->interact.get());
        if (QuestManager* quest = QuestManager::instance.get()) quest->InfoMessage("Play with Laser Light");
        if (LaserLightParticles* laser = LaserLightParticles::instance.get()) laser->StartLaserLight();
    });
}

void Laser_Pickable::ThrowBox() {
    pickable::launch(*this, rb.get(), interact.get(), currentSize, throwStrength);
    // Armed by the throw, so that contacts made while the object is at rest or carried are not
    // taken for a landing.
    attack = true;
    hit = false;
    logInfo("game", "Laser Throw");
    if (LaserLightParticles* laser = LaserLightParticles::instance.get()) laser->OffLaserLight();
}

void Laser_Pickable::onCollisionEnter(const Contact&) {
    if (!pickable::landing(ItemPicked, attack, au.get(), DropSoundFx)) return;
    // launch leaves gravity off for a straight flight; from the first landing on, the object
    // falls.
    if (rb) rb->useGravity = true;
    attack = false;
    hit = true;
}

HH_REGISTER_COMPONENT(Laser_Pickable) {
    c.field("interact", &Laser_Pickable::interact)
        .field("rb", &Laser_Pickable::rb)
        .field("t", &Laser_Pickable::t)
        .field("attack", &Laser_Pickable::attack)
        .field("hit", &Laser_Pickable::hit)
        .field("ItemPieces", &Laser_Pickable::ItemPieces)
        .field("throwStrength", &Laser_Pickable::throwStrength)
        .field("holdingIndex", &Laser_Pickable::holdingIndex)
        .field("currentSize", &Laser_Pickable::currentSize)
        .field("au", &Laser_Pickable::au)
        .field("DropSoundFx", &Laser_Pickable::DropSoundFx)
        .field("laserParticles", &Laser_Pickable::laserParticles)
        .method("PikBox", &Laser_Pickable::PikBox)
        .method("ThrowBox", &Laser_Pickable::ThrowBox);
}

}  // namespace hh::game
