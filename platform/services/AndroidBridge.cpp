/*
 * Stands in for the phone's platform on the local machine: toasts and shares go to the log, and
 * addresses pass two checks before a launcher process may start. Each started process id stays in
 * children_ until reapLaunches collects it, which happens without blocking at each frame's end and
 * on destruction, or blocking through waitForLaunches.
 */
#include "platform/services/AndroidBridge.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Settings.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace hh {

AndroidBridge& AndroidBridge::of(World& w) {
    if (auto* b = w.service<AndroidBridge>()) return *b;
    LocalAndroidBridge::Options options;
    options.allowedAddresses = ServiceSettings::of(w).allowedAddresses();
    return w.provide<AndroidBridge>(std::make_unique<LocalAndroidBridge>(std::move(options)));
}

// Null when the world was given another kind of bridge.
LocalAndroidBridge* LocalAndroidBridge::of(World& w) { return dynamic_cast<LocalAndroidBridge*>(&AndroidBridge::of(w)); }

LocalAndroidBridge::LocalAndroidBridge(Options options) : options_(std::move(options)) {}

// Doesn't wait, so a browser still open can't hold up shutdown.
LocalAndroidBridge::~LocalAndroidBridge() { reapLaunches(false); }

void LocalAndroidBridge::showToast(PlatformObject activity, std::string_view text, ToastLength length) {
    if (!activity) logWarn("toast", "no activity to show the toast in; shown anyway");
    toasts_.emplace_back(text);
    logInfo("toast", "{}{}", text, length == ToastLength::Long ? " (long)" : "");
    // Passes the stored string, since the sink takes a std::string and text is only a view.
    if (options_.toastSink) options_.toastSink(toasts_.back());
}

void LocalAndroidBridge::openShareSheet(PlatformObject activity, std::string_view mimeType, std::string_view text,
                                        std::string_view chooserTitle) {
    if (!activity) logWarn("share", "no activity to start the share sheet from; logged anyway");
    logInfo("share", "share sheet \"{}\" ({}): {}", chooserTitle, mimeType, text);
}

bool LocalAndroidBridge::openAddress(std::string_view address) {
    if (!isAllowedAddressForm(address)) {
        logWarn("open", "refused to open \"{}\": not an https:// address", address);
        return false;
    }
    auto& allowed = options_.allowedAddresses;
    // The whole address must equal a listed one; a longer path under a listed address is refused.
    if (std::find(allowed.begin(), allowed.end(), address) == allowed.end()) {
        logWarn("open", "refused to open \"{}\": not an address from the settings", address);
        return false;
    }
    // Recorded before the launch, so opened() also holds addresses whose launcher then failed to
    // start.
    opened_.emplace_back(address);
    logInfo("open", "open {}", address);
    if (!options_.launch) return true;

    // One argument vector, no shell: the address can hold nothing a shell would read.
    std::string program = options_.launcher;
    // A copy, because argv needs writable, null-terminated strings and a string_view promises
    // neither.
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // A launcher with a '/' is taken as a path; a bare name such as xdg-open is searched on PATH.
    int rc = options_.launcher.find('/') == std::string::npos
                 ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
                 : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawn returns the error number itself, so rc goes to strerror instead of errno.
    if (rc != 0) {
        logError("open", "cannot start {}: {}", options_.launcher, std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

// Collects ended launchers so they don't linger as zombies. The count it returns runs over the
// bridge's whole life, not just this call.
int LocalAndroidBridge::reapLaunches(bool wait) {
    std::erase_if(children_, [&](int pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, wait ? 0 : WNOHANG);
        if (r == 0) return false;  // still running
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++exitedOk_;
        else if (r == pid) logWarn("open", "{} ended with status {}", options_.launcher, status);
        // Also drops the entry when waitpid fails, as there is then no child left to ask about.
        return true;
    });
    return exitedOk_;
}

}  // namespace hh
