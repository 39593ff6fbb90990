#pragma once
// Short platform notifications: the game's only way of telling the user that an
// action cannot be done. A scene that sends toasts holds one ToastUtils; every sender
// uses the one created last.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/AndroidBridge.h"

#include <string>
#include <string_view>

namespace hh::game {

// The texts the game shows as toasts.
inline constexpr std::string_view kNoInternetConnection = "No Internet Connection!";
inline constexpr std::string_view kAdNotLoaded = "AD Not Loaded!";   // interstitial-for-reward actions
inline constexpr std::string_view kNoAdLoaded = "No AD Loaded!";     // a play prop's unlock

class ToastUtils : public Component {
public:
    static Ref<ToastUtils> Instance;  // the toast component created last; not cleared with its scene
    PlatformObject currentActivity;   // the app's current activity, taken on creation

    void awake() override;

    void showToast(const std::string& text);  // a short toast; nothing is reported back

    // Sends through Instance; without one the toast is logged as lost instead of
    // reaching a component that is not there.
    static void send(std::string_view text);
};

}  // namespace hh::game
