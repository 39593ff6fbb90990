#pragma once
// Asks for the pointer hidden and locked while the component is enabled, so that the
// mouse looks around in a scene whose play has no game controller to ask for it; the
// pointer is handed back when it is disabled or its scene goes. Panels that take
// clicks still free the pointer in the window while they are up.

#include "platform/core/Component.h"

namespace hh {

class PointerLock : public Component {
public:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void lock();
    bool started_ = false;  // a loading scene's pointer wish is reset after enabling
};

}  // namespace hh
