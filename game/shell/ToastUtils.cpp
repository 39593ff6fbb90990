/*
 * send is static and reaches the component through Instance, so senders hold no reference of their
 * own, but awake must have run on some ToastUtils before a toast can appear.
 */
#include "game/shell/ToastUtils.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

Ref<ToastUtils> ToastUtils::Instance;

void ToastUtils::awake() {
    Instance = this;
    currentActivity = AndroidBridge::of(world()).currentActivity();
}

void ToastUtils::showToast(const std::string& text) {
    // The toast is made in the activity's application context; every toast is short.
    AndroidBridge::of(world()).showToast(currentActivity, text, ToastLength::Short);
}

void ToastUtils::send(std::string_view text) {
    // showToast takes a std::string, so the view is copied into one here.
    if (ToastUtils* t = Instance.get()) return t->showToast(std::string(text));
    logError("toast", "no ToastUtils in the loaded scenes: toast \"{}\" not shown", text);
}

HH_REGISTER_COMPONENT(ToastUtils) { c.method("showToast", &ToastUtils::showToast); }

}  // namespace hh::game
