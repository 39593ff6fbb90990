/*
 * Takes a loose object through glide, carry, throw and landing, with the movement itself left to
 * the pickable helpers. PikBox changes the state only once the glide completes; ThrowBox sets
 * attack, and the first contact that pickable::landing accepts clears it and sets hit. A dart on a
 * board takes a side path, where two timers later hide the confetti and release the dart. start
 * must run first, as it fills in the references and the size the other steps use.
 */
#include "game/player/Item_Pickable.h"

#include "game/flow/QuestManager.h"
#include "game/flow/TutorialLevels.h"
#include "game/player/Interact.h"
#include "game/player/PickableMotion.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace hh::game {

namespace {
constexpr float kStuckSeconds = 5;
constexpr float kConfettiSeconds = 2;
}  // namespace

void Item_Pickable::start() { pickable::settle(*this, rb, interact, currentSize, au); }

void Item_Pickable::PikBox(Object* parent) {
    if (!parent) {
        logWarn("game", "{}: no carry anchor to pick it up onto", object().path());
        return;
    }
    // The callback holds a Ref instead of the raw pointer, since the object may be gone when the
    // glide ends t seconds later; it then does nothing.
    Ref<Item_Pickable> self(this);
    pickable::glide(*this, rb.get(), *parent, t).onComplete([self] {
        Item_Pickable* p = self.get();
        if (!p) return;
        p->hit = false;
        ItemPicked = true;
        pickable::carried(*p, p->interact.get());
        if (QuestManager* quest = QuestManager::instance.get()) {
            // The dart is tested first, so an object with both flags gets the dart message.
            if (p->isDart)
                quest->InfoMessage("Hit this dart to dart board");
            else if (p->isBall)
                quest->InfoMessage("Throw this ball into the net");
        }
        if (TutorialLevels* tutorial = TutorialLevels::running()) {
            logInfo("game", "it's here");
            tutorial->tutorialincrement();
        }
    });
}

void Item_Pickable::ThrowBox() {
    pickable::launch(*this, rb.get(), interact.get(), currentSize, throwStrength);
    attack = true;
    hit = false;
    // A running tutorial advances here and also when a pick-up completes, so one carry and throw
    // counts as two steps.
    if (TutorialLevels* tutorial = TutorialLevels::running()) {
        logInfo("game", "thrown");
        tutorial->tutorialincrement();
    }
}

void Item_Pickable::onCollisionEnter(const Contact& c) {
    if (!pickable::landing(ItemPicked, attack, au.get(), DropSoundFx)) return;
    // The tag may sit on the rigid body's object or on the collider's own. A board tagged on its
    // body therefore counts even when an untagged child collider was hit.
    Object* board = c.otherBody && c.otherBody->compareTag("DartBoard") ? c.otherBody : c.other;
    if (isDart && board && board->compareTag("DartBoard")) {
        if (rb) {
            // Kinematic, so the dart holds still where it hit until EnabledGravity releases it.
            rb->isKinematic = true;
            rb->useGravity = false;
        }
        object().setTag("Untagged");
        if (Transform* first = board->transform().child(0)) {
            confitteParticles = &first->object();
            confitteParticles->setActive(true);
            logInfo("game", "{}: confetti", board->path());
        }
        // Dropping a pending call first makes the wait count from this hit; the same goes for the
        // release below.
        cancelInvoke("FallsConfitteParticles");
        invoke("FallsConfitteParticles", kConfettiSeconds);
        cancelInvoke("EnabledGravity");
        invoke("EnabledGravity", kStuckSeconds);
    } else if (rb) {
        rb->useGravity = true;
    }
    attack = false;
    hit = true;
}

// Undoes the changes made at the board: the kinematic body, the gravity and the tag. A direct call
// also cancels the timed one, so it does not run a second time.
void Item_Pickable::EnabledGravity() {
    if (rb) {
        rb->isKinematic = false;
        rb->useGravity = true;
    }
    object().setTag("Interact");
    cancelInvoke("EnabledGravity");
}

void Item_Pickable::FallsConfitteParticles() {
    if (confitteParticles) confitteParticles->setActive(false);
    // Forgetting the board's confetti means a repeated call has nothing to hide.
    confitteParticles.reset();
    cancelInvoke("FallsConfitteParticles");
}

HH_REGISTER_COMPONENT(Item_Pickable) {
    c.field("interact", &Item_Pickable::interact)
        .field("rb", &Item_Pickable::rb)
        .field("t", &Item_Pickable::t)
        .field("attack", &Item_Pickable::attack)
        .field("hit", &Item_Pickable::hit)
        .field("ItemPieces", &Item_Pickable::ItemPieces)
        .field("throwStrength", &Item_Pickable::throwStrength)
        .field("holdingIndex", &Item_Pickable::holdingIndex)
        .field("currentSize", &Item_Pickable::currentSize)
        .field("au", &Item_Pickable::au)
        .field("DropSoundFx", &Item_Pickable::DropSoundFx)
        .field("isDart", &Item_Pickable::isDart)
        .field("confitteParticles", &Item_Pickable::confitteParticles)
        .field("isBall", &Item_Pickable::isBall)
        .method("PikBox", &Item_Pickable::PikBox)
        .method("ThrowBox", &Item_Pickable::ThrowBox)
        .method("EnabledGravity", &Item_Pickable::EnabledGravity)
        .method("FallsConfitteParticles", &Item_Pickable::FallsConfitteParticles);
}

}  // namespace hh::game
