/*
 * Moves an object through rest, glide, carry, throw and landing on behalf of the class that owns
 * the fields passed in. settle fills those fields; the caller hooks the end of glide's tween and
 * calls carried from there; launch undoes the parenting and the freeze; landing picks out the
 * first contact after a throw. Nothing is stored here, so the caller's own flags tell which stage
 * an object is in.
 */
#include "game/player/PickableMotion.h"

#include "game/player/Interact.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace hh::game::pickable {

void settle(Component& self, Ref<Rigidbody>& rb, Ref<Interact>& interact, Vec3& currentSize, Ref<AudioSource>& au) {
    rb = self.getComponent<Rigidbody>();
    if (rb)
        rb->useGravity = false;
    else
        logWarn("game", "{}: a pickable without a rigid body cannot be thrown", self.object().path());
    interact = Interact::instance;
    // The world scale is kept because launch applies it once the object has no parent: a local 0.5
    // under a parent scaled 2 is stored as 1.
    currentSize = self.transform().lossyScale();
    if (interact) au = interact->au;
}

Tweener glide(Component& self, Rigidbody* rb, Object& parent, float seconds) {
    Transform& t = self.transform();
    t.setParent(&parent.transform(), true);
    if (rb) {
        rb->useGravity = false;
        rb->isKinematic = false;
        rb->freezeAll(true);
    }
    tween::kill(t);  // a second press during the glide starts it again from here
    tween::rotateLocal(t, Vec3(0, 0, 0), seconds);
    return tween::moveLocal(t, Vec3(0, 0, 0), seconds);
}

void carried(Component& self, Interact* interact) {
    if (!interact) return;
    interact->ItemPiked = &self.object();
    if (interact->ThrowButton) interact->ThrowButton->setActive(true);
}

void launch(Component& self, Rigidbody* rb, Interact* interact, const Vec3& currentSize, float strength) {
    Transform& t = self.transform();
    // A throw during the glide must end the tweens, or they would go on pulling the object to
    // local zero, which without a parent is the world's origin.
    tween::kill(t);
    t.setParent(nullptr, true);
    t.setLocalScale(currentSize);
    if (interact) interact->ItemPiked.reset();
    // Without a body the object is still let go at its old scale, but gets no push.
    if (!rb) return;
    rb->freezeAll(false);
    rb->useGravity = false;
    Vec3 along = t.forward();
    if (Camera* eye = Camera::active(self.world()))
        along = eye->transform().forward();
    else if (interact)
        along = interact->transform().forward();
    rb->addForce(along * strength, ForceMode::Impulse);
}

bool landing(bool& classPicked, bool attack, AudioSource* au, const AssetRef<AudioClip>& dropSound) {
    if (!classPicked || !attack) return false;
    if (au && !au->clip && dropSound) au->playOneShot(dropSound);
    classPicked = false;
    return true;
}

}  // namespace hh::game::pickable
