/*
 * Makes UiProbe's three recording methods available by name through the component registry.
 */
#include "tests/platform/ui/UiFixture.h"

#include "platform/core/Registry.h"

namespace hh::test {

HH_REGISTER_COMPONENT(UiProbe) {
    c.method("Hit", &UiProbe::Hit).method("Volume", &UiProbe::Volume).method("Ping", &UiProbe::Ping);
}

}  // namespace hh::test
