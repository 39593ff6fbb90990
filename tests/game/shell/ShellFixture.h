#pragma once
// A world for the app shell's tests: every service from the fixture settings (the
// sandbox answers at once; see AdsFixture.h), the advertisement manager and a toast
// component beside the scene under test, helpers for the active scene and the toasts.

#include "tests/game/ads/AdsFixture.h"

#include <string>
#include <vector>

namespace hh::test {

class ShellWorld : public AdsWorld {
protected:
    // The manager, its banner panel and the toasts, then the objects given (JSON, without
    // the surrounding list), as one scene named name.
    void loadWith(const std::string& objects, const std::string& name = "shell_fixture") {
        const std::string text = R"({"objects": [
            {"name": "Ads", "components": [{"type": "Ads_Manager", "hideBannerPanel": "BannerPanel"}]},
            {"name": "BannerPanel", "active": false},
            {"name": "Toasts", "components": [{"type": "ToastUtils"}]})" +
                                 (objects.empty() ? std::string() : ",\n" + objects) + "]}";
        loadText(text, name + ".json", name);
        manager = world.findObjectOfType<game::Ads_Manager>();
    }
    std::string sceneName() {
        Scene* s = world.scenes().activeScene();
        return s ? s->name() : std::string();
    }
    const std::vector<std::string>& toasts() { return LocalAndroidBridge::of(world)->toasts(); }
    const std::vector<std::string>& opened() { return LocalAndroidBridge::of(world)->opened(); }
};

}  // namespace hh::test
