/*
 * Registers the component's three methods by name, so animation events can call them.
 */
#include "tests/platform/anim/Receiver.h"

namespace hh::test {

HH_REGISTER_COMPONENT(Receiver) {
    c.method("PlayAnimationSound", &Receiver::PlayAnimationSound)
        .method("FootStepPlay", &Receiver::FootStepPlay)
        .method("Count", &Receiver::Count);
}

}  // namespace hh::test
