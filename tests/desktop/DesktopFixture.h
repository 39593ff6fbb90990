#pragma once
// A world with a scene from text and a hidden window on it, for the tests of the
// desktop client (run under Xvfb with Mesa's software renderer).

#include "platform/core/World.h"
#include "platform/desktop/DesktopClient.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace hh::test {

class DesktopTest : public ::testing::Test {
protected:
    // Loads a scene and opens the window; fails the test when either does not work.
    void open(const std::string& sceneJson, int width = 320, int height = 240) {
        std::vector<std::string> errors;
        ASSERT_TRUE(world->scenes().loadFromText(sceneJson, "fixture.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
        openWindow(width, height);
    }
    // Opens the window on the world's scenes as they stand.
    void openWindow(int width, int height) {
        DesktopOptions o;
        o.width = width;
        o.height = height;
        o.hidden = true;
        o.vsync = false;
        o.sound = false;
        std::string error;
        client = DesktopClient::open(*world, o, error);
        ASSERT_TRUE(client) << error;
    }
    // The game's house, as the build list loads it, in a window of this size, run until
    // the level has started and the player is let go.
    void openHouse(int width, int height) {
        world = std::make_unique<World>();
        world->provide<Store>(std::make_unique<MemoryStore>());
        world->scenes().loadBuildList();
        ASSERT_TRUE(world->scenes().loadNow("DemonRealm"));
        openWindow(width, height);
        frames(150);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) client->frame(1.0f / 60.0f);
    }
    // One more frame, captured. With HH_SHOT_DIR set the picture is kept there too,
    // named after the test, for a look at what the test saw.
    FrameImage shot() {
        frames(1);
        FrameImage img = client->capture();
        if (const char* dir = std::getenv("HH_SHOT_DIR")) {
            auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            img.writePng(std::filesystem::path(dir) / (std::string(info->name()) + "-" + std::to_string(shots_++) + ".png"));
        }
        return img;
    }
    // An object of the scene by path, active or not.
    Object& obj(const std::string& path) {
        Object* o = world->scenes().activeScene()->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    void TearDown() override { client.reset(); }

    std::unique_ptr<World> world = std::make_unique<World>(WorldConfig{HH_TEST_DATA});
    std::unique_ptr<DesktopClient> client;
    int shots_ = 0;
};

inline bool near(const Color& a, const Color& b, float tolerance = 0.06f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Clearly red (a highlight may lighten it): a strong red channel well over green and blue.
inline bool reddish(const Color& c) { return c.r > 0.45f && c.g < 0.55f * c.r && c.b < 0.55f * c.r; }

inline float brightness(const Color& c) { return (c.r + c.g + c.b) / 3; }

// Pixels of a rectangle of the frame that pass a test.
template <class F>
int countPixels(const FrameImage& img, int x0, int y0, int x1, int y1, F test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(img.pixel(x, y))) ++n;
    return n;
}

}  // namespace hh::test
