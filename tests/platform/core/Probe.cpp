/*
 * Registers Probe's fields and methods under string names, so scene text can set them and invoke
 * can find them.
 */
#include "tests/platform/core/Probe.h"

namespace hh::test {

HH_REGISTER_COMPONENT(Probe) {
    c.field("label", &Probe::label)
        .field("deactivateSelfInUpdate", &Probe::deactivateSelfInUpdate)
        .method("Ping", &Probe::Ping)
        .method("Pong", &Probe::Pong)
        .method("Count", &Probe::Count);
}

}  // namespace hh::test
