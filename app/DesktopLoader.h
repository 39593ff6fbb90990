#pragma once
// The desktop module (the window host, hushhouse-desktop.so beside the executable),
// loaded only when a window is wanted, so that headless commands start without the
// window, mixer and font libraries.

#include "app/desktop/DesktopModule.h"

#include <optional>
#include <string>

namespace hh::app {

struct DesktopModule {
    HushhouseDisplayAvailable displayAvailable = nullptr;
    HushhouseRunDesktop runDesktop = nullptr;
};

// Its entry points; nothing, with the reason, when it cannot be loaded.
std::optional<DesktopModule> loadDesktopModule(std::string& why);

}  // namespace hh::app
