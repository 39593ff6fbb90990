// Mother's catch in the house as the player sees it: the view steps back behind him and
// his own figure, which his eyes never draw, stands in it before her. HH_SHOT_DIR keeps
// the picture.

#include "game/characters/Enemy.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Material.h"
#include "tests/desktop/DesktopFixture.h"

namespace hh::test {
namespace {

class HouseCatch : public DesktopTest {
protected:
    void SetUp() override { openHouse(960, 540); }
    // Pixels of the shirt's material around where the shirt shows.
    int shirtPixels(const FrameImage& img) {
        MeshRenderer& shirt = *obj("Player/Body/Figure/Hips/Torso/Shirt").getComponent<MeshRenderer>();
        const Vec3 want = hue(shirt.material->color);
        auto vp = Camera::active(*world)->worldToViewport(shirt.worldCentre(), 960.0f / 540);
        if (!vp || vp->x < 0 || vp->x > 1 || vp->y < 0 || vp->y > 1) return 0;
        const int x = static_cast<int>(vp->x * 960), y = static_cast<int>((1 - vp->y) * 540);
        return countPixels(img, x - 8, y - 8, x + 8, y + 8, [&](const Color& c) {
            return glm::distance(hue(c), want) < 0.06f && brightness(c) > 0.08f;
        });
    }
    static Vec3 hue(const Color& c) {
        const float s = c.r + c.g + c.b;
        return s > 0 ? Vec3(c.r, c.g, c.b) / s : Vec3(0);
    }
};

TEST_F(HouseCatch, MothersCatchShowsThePlayersOwnFigure) {
    auto* mother = obj("Mother").getComponent<game::Enemy>();
    ASSERT_NE(mother, nullptr);
    // Before the catch the eyes draw the view, and they leave the figure's layer out.
    Camera* eyes = obj("Player/Camera/Eyes").getComponent<Camera>();
    ASSERT_EQ(Camera::active(*world), eyes);
    EXPECT_FALSE(eyes->draws(obj("Player/Body/Figure/Hips/Torso/Shirt").layer()));
    // In the kitchen, face to face, a little over a metre apart.
    obj("Mother").transform().setPositionAndRotation({11.5f, 0.9f, 8.8f}, Quat(glm::radians(Vec3(0, 45, 0))));
    obj("Player").transform().setPositionAndRotation({12.35f, 0.9f, 9.65f}, Quat(glm::radians(Vec3(0, 225, 0))));

    for (int i = 0; i < 120 && mother->catchPlayerState == 0; ++i) frames(1);
    ASSERT_GT(mother->catchPlayerState, 0);
    frames(80);  // her hit is on its way; the player has turned toward her
    ASSERT_EQ(Camera::active(*world), obj("Player/Camera/Eyes/CatchView").getComponent<Camera>());
    EXPECT_GT(shirtPixels(shot()), 40);
}

}  // namespace
}  // namespace hh::test
