/*
 * Finds the desktop library beside the running executable, whose path it reads from
 * /proc/self/exe, and returns its two entry points, or nothing with the reason in why.
 */
#include "app/DesktopLoader.h"

#ifdef HH_DESKTOP_MODULE
#include <dlfcn.h>

#include <filesystem>

namespace hh::app {

std::optional<DesktopModule> loadDesktopModule(std::string& why) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        why = "the executable's own path cannot be read: " + ec.message();
        return std::nullopt;
    }
    const std::filesystem::path file = self.parent_path() / HH_DESKTOP_MODULE;
    // RTLD_NOW makes an unresolved symbol fail here, where why can still report it, instead of at
    // some later call into the module.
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

}  // namespace hh::app
#endif
