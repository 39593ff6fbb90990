#include "app/Commands.h"

#include <iostream>

#ifdef HH_DESKTOP_MODULE
#include "app/desktop/DesktopModule.h"
#include "platform/desktop/DesktopHost.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string>
#endif

namespace hh::app {

#ifdef HH_DESKTOP_MODULE
namespace {

// The desktop module's entry points, from the module beside this executable; null with
// the reason when it cannot be loaded.
struct DesktopModule {
    HushhouseDisplayAvailable displayAvailable = nullptr;
    HushhouseRunDesktop runDesktop = nullptr;
};

std::optional<DesktopModule> loadDesktopModule(std::string& why) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        why = "the executable's own path cannot be read: " + ec.message();
        return std::nullopt;
    }
    const std::filesystem::path file = self.parent_path() / HH_DESKTOP_MODULE;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        why = e ? e : ("cannot load " + file.string());
        return std::nullopt;
    }
    DesktopModule m;
    m.displayAvailable = reinterpret_cast<HushhouseDisplayAvailable>(dlsym(handle, "hushhouse_display_available"));
    m.runDesktop = reinterpret_cast<HushhouseRunDesktop>(dlsym(handle, "hushhouse_run_desktop"));
    if (!m.displayAvailable || !m.runDesktop) {
        why = file.string() + " lacks the desktop entry points";
        return std::nullopt;
    }
    return m;  // stays loaded until the process ends
}

}  // namespace
#endif

// The game in a window from the first scene of the build list (or --scene). Without a
// display it says so in one line and plays the headless demo instead.
int runGame(const HostOptions& options, const std::string& screenshot, int frames) {
#ifdef HH_DESKTOP_MODULE
    std::string why;
    auto module = loadDesktopModule(why);
    if (!module) {
        std::cerr << "hushhouse: no desktop host (" << why << ")\n";
        if (!screenshot.empty()) return 2;
    } else if (!screenshot.empty() || module->displayAvailable(&why)) {
        HostOptions windowed = options;
        windowed.desktop = true;
        auto world = makeWorld(windowed);
        if (!world) return 2;
        std::string first = options.scene.empty() ? firstScene(*world) : options.scene;
        if (first.empty() || !world->scenes().loadNow(first)) return 2;
        DesktopOptions desktop;
        desktop.screenshot = screenshot;
        desktop.frames = frames;
        desktop.fixedStep = options.dt;
        return module->runDesktop(*world, desktop);
    }
    if (module) std::cout << "hushhouse: no display can be opened (" << why << "); running the headless demo\n";
#else
    (void)frames;
    if (!screenshot.empty()) {
        std::cerr << "hushhouse: this build has no window, so no screenshot\n";
        return 2;
    }
    std::cout << "hushhouse: this build has no window; running the headless demo\n";
#endif
    return runDemo(options, false);
}

}  // namespace hh::app
