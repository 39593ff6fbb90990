/*
 * Makes ContactLog creatable from scene text, with gravityOnHit as a loadable field.
 */
#include "tests/platform/physics/PhysicsFixture.h"

namespace hh::test {

HH_REGISTER_COMPONENT(ContactLog) { c.field("gravityOnHit", &ContactLog::gravityOnHit); }

}  // namespace hh::test
