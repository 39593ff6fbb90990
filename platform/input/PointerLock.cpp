/*
 * Hides and locks the pointer at start and on later enables; disabling undoes both.
 */
#include "platform/input/PointerLock.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace hh {

void PointerLock::start() {
    started_ = true;
    lock();
}

void PointerLock::onEnable() {
    // Until start has run this does nothing, so the first lock comes from start.
    if (started_) lock();
}

void PointerLock::lock() {
    Input& in = Input::of(world());
    in.setPointerVisible(false);
    in.setPointerLocked(true);
}

void PointerLock::onDisable() {
    Input& in = Input::of(world());
    in.setPointerVisible(true);
    in.setPointerLocked(false);
}

HH_REGISTER_COMPONENT(PointerLock) {}

}  // namespace hh
