// The desktop host as a module that hushhouse loads only to open a window, so that the
// headless commands never load the window, sound-mixer and font libraries. Its
// engine symbols resolve against the executable's own.

#include "app/desktop/DesktopModule.h"
#include "platform/desktop/DesktopHost.h"

extern "C" {

bool hushhouse_display_available(std::string* reason) { return hh::displayAvailable(reason); }

int hushhouse_run_desktop(hh::World& world, const hh::DesktopOptions& options) { return hh::runDesktop(world, options); }

}
