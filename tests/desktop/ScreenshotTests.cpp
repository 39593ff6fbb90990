// The host's screenshot run: a PNG of the window after a number of frames.

#include "platform/desktop/DesktopHost.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/TestSupport.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace hh::test {
namespace {

TEST(Screenshot, RunDesktopWritesThePictureAfterItsFramesAndStops) {
    World world{WorldConfig{HH_TEST_DATA}};
    ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#ffffff"}]},
        {"name": "Sun", "transform": {"rotation": [20, 10, 0]}, "components": [{"type": "Light", "kind": "Directional"}]},
        {"name": "Box", "transform": {"position": [0, 0, 2]},
         "components": [{"type": "MeshRenderer", "size": [1, 1, 1], "color": "#ff0000"}]}]})",
                                            "shot.json", LoadMode::Single));
    DesktopOptions o;
    o.width = 200;
    o.height = 100;
    o.hidden = true;
    o.sound = false;
    // The run ends by itself after five frames, so runDesktop returns without anyone closing the
    // hidden window, and the frame count then reads exactly 5.
    o.frames = 5;
    o.screenshot = makeTempDir("shot") / "out" / "shot.png";
    ASSERT_EQ(runDesktop(world, o), 0);
    EXPECT_EQ(world.time().frameCount(), 5);

    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb_image expand every pixel to four bytes whatever the PNG
    // holds; n only reports the file's own count. The stride in at() depends on this.
    unsigned char* px = stbi_load(o.screenshot.string().c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    auto at = [&](int x, int y) {
        // Rows are stored one after another from the top: pixel (100, 50) starts at byte (50 * 200
        // + 100) * 4 = 40400.
        const unsigned char* p = px + (y * w + x) * 4;
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };
    EXPECT_TRUE(reddish(at(100, 50)));
    EXPECT_TRUE(near(at(2, 2), colors::white));
    stbi_image_free(px);

    // Nothing can be created under /proc, so the picture cannot be written and the run must report
    // 1.
    o.screenshot = "/proc/no-such-place/shot.png";
    EXPECT_EQ(runDesktop(world, o), 1);
}

TEST(Screenshot, TheDisplayCheckSeesXvfb) {
    std::string why;
    EXPECT_TRUE(displayAvailable(&why)) << why;
}

}  // namespace
}  // namespace hh::test
