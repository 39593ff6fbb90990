/*
 * Runs the same glide, launch and landing helpers as Item_Pickable, but with a separate ItemPicked
 * flag, so the two classes do not consume each other's landings. Around that cycle it switches an
 * effect: PikBox hides it and ThrowBox starts the timer that brings it back. The two button
 * methods stand apart from carrying and act through the GameManger. start fetches the references,
 * so it must run before a pick-up or throw.
 */
#include "game/player/Item_Pickables_Video.h"

#include "game/flow/GameManger.h"
#include "game/player/Interact.h"
#include "game/player/PickableMotion.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace hh::game {

namespace {
constexpr float kParticlesBackSeconds = 5;
}  // namespace

void Item_Pickables_Video::start() {
    pickable::settle(*this, rb, interact, currentSize, au);
    // Both button methods go through this reference and do nothing while it is empty.
    gamemanager = GameManger::instance;
}

void Item_Pickables_Video::PikBox(Object* parent) {
    if (!parent) {
        logWarn("game", "{}: no carry anchor to pick it up onto", object().path());
        return;
    }
    if (particles) particles->setActive(false);
    // Stops the timer of an earlier throw. Thrown at 0 s and picked up again at 3 s, the object
    // would otherwise show its effect at 5 s while being carried.
    cancelInvoke("OnParticles");
    Ref<Item_Pickables_Video> self(this);
    pickable::glide(*this, rb.get(), *parent, t).onComplete([self] {
        // The Ref comes back empty if the object was destroyed during the glide, and the pick-up
        // is then abandoned.
        Item_Pickables_Video* p = self.get();
        if (!p) return;
        p->hit = false;
        ItemPicked = true;
        pickable::carried(*p, p->interact.get());
    });
}

void Item_Pickables_Video::ThrowBox() {
    pickable::launch(*this, rb.get(), interact.get(), currentSize, throwStrength);
    attack = true;
    hit = false;
    // The wait counts from the throw, not from the landing.
    invoke("OnParticles", kParticlesBackSeconds);
}

void Item_Pickables_Video::onCollisionEnter(const Contact&) {
    // A contact that is not accepted as the landing leaves gravity, attack and hit unchanged.
    if (!pickable::landing(ItemPicked, attack, au.get(), DropSoundFx)) return;
    if (rb) rb->useGravity = true;
    attack = false;
    hit = true;
}

void Item_Pickables_Video::OnParticles() {
    if (particles) particles->setActive(true);
    cancelInvoke("OnParticles");
}

void Item_Pickables_Video::Get_Button_ON() {
    // The manager may exist without a button assigned, so both are checked.
    if (gamemanager && gamemanager->getbuttonVideo) gamemanager->getbuttonVideo->setActive(true);
}

void Item_Pickables_Video::Get_Button_OFF() {
    if (gamemanager && gamemanager->getbuttonVideo) gamemanager->getbuttonVideo->setActive(false);
}

HH_REGISTER_COMPONENT(Item_Pickables_Video) {
    c.field("interact", &Item_Pickables_Video::interact)
        .field("rb", &Item_Pickables_Video::rb)
        .field("t", &Item_Pickables_Video::t)
        .field("attack", &Item_Pickables_Video::attack)
        .field("hit", &Item_Pickables_Video::hit)
        .field("ItemPieces", &Item_Pickables_Video::ItemPieces)
        .field("throwStrength", &Item_Pickables_Video::throwStrength)
        .field("holdingIndex", &Item_Pickables_Video::holdingIndex)
        .field("currentSize", &Item_Pickables_Video::currentSize)
        .field("au", &Item_Pickables_Video::au)
        .field("DropSoundFx", &Item_Pickables_Video::DropSoundFx)
        .field("particles", &Item_Pickables_Video::particles)
        .field("gamemanager", &Item_Pickables_Video::gamemanager)
        .method("PikBox", &Item_Pickables_Video::PikBox)
        .method("ThrowBox", &Item_Pickables_Video::ThrowBox)
        .method("OnParticles", &Item_Pickables_Video::OnParticles)
        .method("Get_Button_ON", &Item_Pickables_Video::Get_Button_ON)
        .method("Get_Button_OFF", &Item_Pickables_Video::Get_Button_OFF);
}

}  // namespace hh::game
