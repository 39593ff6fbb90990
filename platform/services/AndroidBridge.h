#pragma once
// The bridge to the phone's platform: the app's current activity, short and long
// toasts, the share sheet, opening an address in the browser or store, and keeping the
// screen awake.
//
// The local backend shows toasts in the log (channel "toast") and through a sink that
// the host connects to the interface's toast line, logs the share sheet, and opens
// addresses only when they are https:// addresses named in the settings; on the
// desktop it then starts xdg-open with posix_spawn and an argument vector (never a
// shell), so an address is always exactly one argument.

#include "platform/core/Service.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class World;

// A handle to a platform object (the current activity); false when there is none.
struct PlatformObject {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

enum class ToastLength { Short, Long };

class AndroidBridge : public Service {
public:
    virtual PlatformObject currentActivity() = 0;
    // Shows text as a toast made in the application context of activity.
    virtual void showToast(PlatformObject activity, std::string_view text, ToastLength length) = 0;
    // A send intent of that type with the text, through a chooser with that title.
    virtual void openShareSheet(PlatformObject activity, std::string_view mimeType, std::string_view text,
                                std::string_view chooserTitle) = 0;
    // Whether openShareSheet reaches a real share sheet; without one, callers hand the
    // text to the clipboard instead.
    virtual bool hasShareSheet() const { return true; }
    // Opens an address in the browser or store; false (and a log line) when refused.
    virtual bool openAddress(std::string_view address) = 0;
    virtual void keepScreenOn(bool on) = 0;

    // The world's bridge; a local one with the world's settings when none was set up.
    static AndroidBridge& of(World& w);
};

class LocalAndroidBridge final : public AndroidBridge {
public:
    using ToastSink = std::function<void(const std::string& text)>;

    struct Options {
        std::vector<std::string> allowedAddresses;  // from the settings
        bool launch = false;                        // start the launcher (the desktop host)
        std::string launcher = "xdg-open";          // searched on PATH unless it holds a '/'
        ToastSink toastSink;
    };

    explicit LocalAndroidBridge(Options options);
    ~LocalAndroidBridge() override;

    PlatformObject currentActivity() override { return PlatformObject{1}; }
    void showToast(PlatformObject activity, std::string_view text, ToastLength length) override;
    void openShareSheet(PlatformObject activity, std::string_view mimeType, std::string_view text,
                        std::string_view chooserTitle) override;
    bool hasShareSheet() const override { return false; }  // only logs what it was asked to share
    bool openAddress(std::string_view address) override;
    void keepScreenOn(bool on) override { screenOn_ = on; }
    void endFrame(World&) override { reapLaunches(false); }

    void setToastSink(ToastSink sink) { options_.toastSink = std::move(sink); }
    const std::vector<std::string>& toasts() const { return toasts_; }   // every toast, in order
    const std::vector<std::string>& opened() const { return opened_; }   // addresses let through
    bool screenKeptOn() const { return screenOn_; }
    // Waits for every started launcher; answers how many of them exited with status 0.
    int waitForLaunches() { return reapLaunches(true); }

    static LocalAndroidBridge* of(World& w);  // the world's bridge when it is a local one

private:
    int reapLaunches(bool wait);

    Options options_;
    std::vector<std::string> toasts_;
    std::vector<std::string> opened_;
    std::vector<int> children_;
    int exitedOk_ = 0;
    bool screenOn_ = false;
};

}  // namespace hh
