/*
 * Opens a lock: UnlockLock lowers the door's locksCount, has the door update itself, marks the
 * lock open and plays the sound, then leaves the visible part to UnlockEvent. Each call takes one
 * off the count, so a lock on a door must be opened just once.
 */
#include "game/player/Lock.h"

#include "game/player/Door.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace hh::game {

namespace {
// A reference the scene set whose target is gone (a never-set one is merely empty).
template <class T>
bool gone(const Ref<T>& r) {
    const std::weak_ptr<T> none;
    // A never-set pointer orders as equal to none, while an expired one still owns its control
    // block and orders before or after it, hence the test in both directions.
    const auto& w = r.weakPtr();
    return !r && (w.owner_before(none) || none.owner_before(w));
}
}  // namespace

void Lock::awake() {
    // An Animation on this object wins over one set in the scene, which stays when there is none.
    if (auto* own = getComponent<Animation>()) lockAnimation = own;
}

void Lock::UnlockLock() {
    if (Door* d = door.get()) {
        // Lowered first so that UpdateState works with the new count: two locks go from 2 to 1,
        // then to 0.
        d->locksCount -= 1;
        d->UpdateState();
    } else if (gone(door)) {
        logWarn("game", "{}: the door of this lock is gone; the lock opens on its own", object().path());
    }
    isOpen = true;
    if (unlockSound) AudioSource::playClipAtPoint(unlockSound, transform().position());
    UnlockEvent();
}

void Lock::UnlockEvent() {
    if (auto* body = getComponent<Rigidbody>()) body->isKinematic = false;
    if (lockAnimation && !unlockAnim.empty()) lockAnimation->play(unlockAnim);
}

HH_REGISTER_COMPONENT(Lock) {
    c.field("door", &Lock::door)
        .field("needItem", &Lock::needItem)
        .field("removeAfterOpen", &Lock::removeAfterOpen)
        .field("isOpen", &Lock::isOpen)
        .field("lockAnimation", &Lock::lockAnimation)
        .field("unlockAnim", &Lock::unlockAnim)
        .field("playItemAnim", &Lock::playItemAnim)
        .field("itemAnimation", &Lock::itemAnimation)
        .field("unlockSound", &Lock::unlockSound)
        .method("UnlockLock", &Lock::UnlockLock)
        .method("UnlockEvent", &Lock::UnlockEvent);
}

}  // namespace hh::game
