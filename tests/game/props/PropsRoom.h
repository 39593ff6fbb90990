#pragma once
// The props room (tests/data/scenes/props_room.json) on the advertisement fixture: the
// manager's scene first, so that it outlives the room as in the game.

#include "game/ads/Ads_Manager.h"
#include "platform/services/AndroidBridge.h"
#include "tests/game/ads/AdsFixture.h"

#include <string>
#include <vector>

namespace hh::game::test {

class PropsRoom : public hh::test::AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    }
    // The manager with its first loads answered, then the room (patched first if asked).
    void open(bool withManager = true, const Patch& patch = {}) {
        if (withManager) start();
        loadScene("props_room", patch);
        world.step(kStep);
    }
    template <class T>
    T& comp(const char* path) {
        T* c = find(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    const std::vector<std::string>& toasts() { return LocalAndroidBridge::of(world)->toasts(); }
    float timeScale() { return world.time().timeScale(); }
};

}  // namespace hh::game::test
