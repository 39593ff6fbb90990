#pragma once
// The entry points of the desktop module (hushhouse-desktop.so, beside the executable).

#include <string>

namespace hh {
class World;
struct DesktopOptions;
}  // namespace hh

extern "C" {
using HushhouseDisplayAvailable = bool (*)(std::string* reason);
using HushhouseRunDesktop = int (*)(hh::World& world, const hh::DesktopOptions& options);
bool hushhouse_display_available(std::string* reason);
int hushhouse_run_desktop(hh::World& world, const hh::DesktopOptions& options);
}
