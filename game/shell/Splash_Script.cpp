/*
 * Runs the start-up screen as a chain: start calls Splash, which sets the two panels and schedules
 * ShowAppOpen, and that hands over to LoadNextScene. The delayed step is given as a string, so
 * renaming ShowAppOpen means changing the invoke call and the registration with it.
 */
#include "game/shell/Splash_Script.h"

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Settings.h"
#include "platform/store/Store.h"

namespace hh::game {
namespace {

constexpr float kSplashSeconds = 5;

void setActive(const Ref<Object>& o, bool active) {
    // A panel left unset in the scene is skipped, so the rest of the sequence still runs.
    if (o) o->setActive(active);
}

}  // namespace

void Splash_Script::start() { Splash(); }

void Splash_Script::Splash() {
    setActive(Consent_Panel, false);
    setActive(Splash_Screen, true);
    Store::of(world()).setInt(keys::consentCheck, 1);
    invoke("ShowAppOpen", kSplashSeconds);
}

void Splash_Script::ShowAppOpen() { LoadNextScene(); }

void Splash_Script::LoadNextScene() {
    const int index = world().scenes().activeBuildIndex();
    // Checked before adding 1: an index of -1 would otherwise become 0 and load the first scene of
    // the build list.
    if (index < 0)
        logWarn("scene", "the splash's scene is not in the build list; no next scene");
    else
        world().scenes().loadScene(index + 1);
    cancelInvoke("LoadNextScene");
}

void Splash_Script::Consent_Panel_True() {
    setActive(Consent_Panel, true);
    setActive(Splash_Screen, false);
}

void Splash_Script::Privacy_Policy() {
    AndroidBridge::of(world()).openAddress(ServiceSettings::of(world()).addresses.privacyPolicy);
}

HH_REGISTER_COMPONENT(Splash_Script) {
    c.field("Consent_Panel", &Splash_Script::Consent_Panel)
        .field("Splash_Screen", &Splash_Script::Splash_Screen)
        .method("Splash", &Splash_Script::Splash)
        .method("ShowAppOpen", &Splash_Script::ShowAppOpen)
        .method("LoadNextScene", &Splash_Script::LoadNextScene)
        .method("Consent_Panel_True", &Splash_Script::Consent_Panel_True)
        .method("Privacy_Policy", &Splash_Script::Privacy_Policy);
}

}  // namespace hh::game
