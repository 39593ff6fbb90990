// The character figures in a lit room: each one drawn where it stands in its own
// materials, and a skin swap that changes the five body parts of the player's figure.

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hh::test {
namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The room uses the project's own figures and materials.
class FigureRoom : public DesktopTest {
protected:
    void SetUp() override {
        client.reset();
        world = std::make_unique<World>(WorldConfig{defaultAssetsRoot()});
        open(readFile(std::filesystem::path(HH_TEST_DATA) / "scenes/FigureRoom.json"), 960, 540);
    }
    // Where a part of a figure shows on screen, in pixels from the top left.
    Vec2 onScreen(const std::string& path, const FrameImage& img) {
        auto* cam = Camera::active(*world);
        auto vp = cam->worldToViewport(obj(path).getComponent<MeshRenderer>()->worldCentre(),
                                       static_cast<float>(img.width) / static_cast<float>(img.height));
        EXPECT_TRUE(vp.has_value());
        return {vp->x * static_cast<float>(img.width), (1 - vp->y) * static_cast<float>(img.height)};
    }
    // How many pixels around a point have the hue of a colour (lighting changes only
    // the brightness much).
    int matching(const FrameImage& img, Vec2 at, const Color& want, int radius = 6) {
        auto hueOf = [](const Color& c) {
            float s = c.r + c.g + c.b;
            return s > 0 ? Vec3(c.r, c.g, c.b) / s : Vec3(0);
        };
        Vec3 h = hueOf(want);
        int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        return countPixels(img, x - radius, y - radius, x + radius, y + radius,
                           [&](const Color& c) { return glm::distance(hueOf(c), h) < 0.06f && brightness(c) > 0.08f; });
    }
};

TEST_F(FigureRoom, EachFigureShowsWhereItStandsInItsOwnColours) {
    FrameImage img = shot();
    if (const char* dir = std::getenv("HH_SHOT_DIR")) img.writePng(std::filesystem::path(dir) / "figure_room.png");
    struct Part {
        const char* path;
        const char* material;
    };
    for (auto [path, material] : {Part{"Father/Hips/Torso/Shirt", "Father_Shirt"}, Part{"Mother/Hips/Torso/Shirt", "Mother_Shirt"},
                                  Part{"Player/Hips/Torso/Shirt", "Player_Shirt_1"}, Part{"Baby/Hips/Torso/Shirt", "Baby_Shirt"},
                                  Part{"Mother/Hips/Torso/Head/Hair", "Mother_Hair"}, Part{"Father/Hips/LegL/LegLMesh", "Father_Trousers"}}) {
        SCOPED_TRACE(path);
        Color want = world->assets().load<Material>(material)->color;
        EXPECT_GT(matching(img, onScreen(path, img), want), 20);
    }
}

TEST_F(FigureRoom, ASkinSwapChangesTheFiveBodyParts) {
    FrameImage before = shot();
    const std::pair<const char*, const char*> slots[] = {
        {"Hair", "Hips/Torso/Head/Hair"}, {"Shoes", "Hips/LegL/ShinL/FootL/Shoes"}, {"Skin", "Hips/Torso/Head/Skin"},
        {"Shirt", "Hips/Torso/Shirt"}, {"Trousers", "Hips/Trousers"}};
    for (auto [slot, path] : slots)
        obj(std::string("Player/") + path).getComponent<MeshRenderer>()->material =
            world->assets().load<Material>(std::string("Player_") + slot + "_2");
    FrameImage after = shot();
    Color shirt2 = world->assets().load<Material>("Player_Shirt_2")->color;
    EXPECT_EQ(matching(before, onScreen("Player/Hips/Torso/Shirt", before), shirt2), 0);
    EXPECT_GT(matching(after, onScreen("Player/Hips/Torso/Shirt", after), shirt2), 20);
    // The followers of a part (the other sleeve) change with it.
    EXPECT_GT(matching(after, onScreen("Player/Hips/Torso/ArmR/ArmRMesh", after), shirt2, 3), 5);
    if (const char* dir = std::getenv("HH_SHOT_DIR")) after.writePng(std::filesystem::path(dir) / "figure_room_skin2.png");
}

}  // namespace
}  // namespace hh::test
