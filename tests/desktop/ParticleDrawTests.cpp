// The desktop drawing of effects: beam lines and particles glow over the scene, walls
// hide them; and the play props and the shooting range as a player sees them.

#include "game/combat/GunSelectionSystem.h"
#include "game/combat/KT_HittedObject.h"
#include "game/combat/PlayerGunFire.h"
#include "game/economy/StoreKeys.h"
#include "game/props/MouseMachine.h"
#include "game/props/MousePunchingBag.h"
#include "platform/particles/LineRenderer.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "tests/desktop/DesktopFixture.h"

namespace hh::test {
namespace {

// A black room: a camera, a red beam across the view, a yellow burst on the right and a
// second burst behind a wall on the left.
constexpr const char* kEffects = R"({"objects": [
  {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#000000"}]},
  {"name": "Beam", "components": [{"type": "LineRenderer", "start": [-3, 0, 6], "end": [3, 0, 6], "width": 0.2,
                                   "color": "#ff2020"}]},
  {"name": "Burst", "transform": {"position": [1.5, 0.8, 5]}, "components": [
    {"type": "ParticleSystem", "playOnAwake": true, "burst": 200, "lifetime": 100, "speed": 0.3, "size": 0.15,
     "color": "#ffff40", "endColor": "#ffff40"}]},
  {"name": "Wall", "transform": {"position": [-1.5, 0.8, 4]}, "components": [
    {"type": "MeshRenderer", "size": [1.2, 1.2, 0.1], "color": "#2040ff"}]},
  {"name": "Hidden", "transform": {"position": [-1.5, 0.8, 6]}, "components": [
    {"type": "ParticleSystem", "playOnAwake": true, "burst": 200, "lifetime": 100, "speed": 0.2, "size": 0.15,
     "color": "#ffff40", "endColor": "#ffff40"}]}]})";

// Bright and warm: particles and beams glow toward white where they pile up.
bool glowing(const Color& c) { return c.r > 0.7f && c.g > 0.4f; }

TEST_F(DesktopTest, BeamsAndParticlesGlowAndWallsHideThem) {
    open(kEffects, 320, 240);
    frames(10);
    const FrameImage img = shot();
    // The beam runs across the middle row.
    EXPECT_GT(countPixels(img, 0, 110, 320, 130, reddish), 400);
    // The visible burst is up on the right; the one behind the wall is not seen.
    EXPECT_GT(countPixels(img, 180, 40, 280, 110, glowing), 50);
    EXPECT_EQ(countPixels(img, 60, 50, 110, 100, glowing), 0);
    // Switched off, the beam is gone.
    obj("Beam").getComponent<LineRenderer>()->setEnabled(false);
    EXPECT_LT(countPixels(shot(), 0, 110, 320, 130, reddish), 10);
}

// The real scenes, staged as a player finds them. HH_SHOT_DIR keeps the pictures.
class RealScenes : public DesktopTest {
protected:
    void SetUp() override {
        world = std::make_unique<World>();
        world->provide<Store>(std::make_unique<MemoryStore>());
        world->scenes().loadBuildList();
    }
    void load(const char* scene) {
        ASSERT_TRUE(world->scenes().loadNow(scene));
        openWindow(960, 540);
        frames(2);
    }
    // The player stands at pos looking at target; Mother is parked far away.
    void standAndLook(Vec3 pos, const char* target) {
        if (Object* mother = world->find("Mother")) mother->setActive(false);
        Object& player = obj("Player");
        player.transform().setPosition(pos);
        const Vec3 at = obj(target).transform().position();
        Vec3 flat = at - pos;
        flat.y = 0;
        player.transform().setRotation(lookRotation(glm::normalize(flat)));
        Object& head = obj("Player/Camera");
        head.transform().lookAt(at);
        head.transform().setLocalEulerAngles({head.transform().localEulerAngles().x, 0, 0});
    }
};

TEST_F(RealScenes, TheMouseGameWithItsTimer) {
    load("DemonRealm");
    standAndLook({10.9f, 0.9f, 10.6f}, "House/Props/MouseMachine");
    auto* machine = obj("House/Props/MouseMachine").getComponent<game::MouseMachine>();
    machine->PlayGame();
    machine->StartGame();
    frames(90);
    EXPECT_TRUE(obj("Canvas/MouseGame").activeSelf());
    EXPECT_NE(countPixels(shot(), 0, 0, 960, 540, [](const Color& c) { return c.r > 0.9f && c.g > 0.8f; }), 0);
}

TEST_F(RealScenes, ThePunchingBagMidSwing) {
    world->service<Store>()->setInt(game::keys::punchingBag, 1);
    load("DemonRealm");
    standAndLook({12.3f, 0.9f, 11.0f}, "House/Props/PunchingBag/Punch");
    obj("House/Props/PunchingBag").getComponent<game::MousePunchingBag>()->Punch();
    frames(12);
    EXPECT_TRUE(obj("House/Props/PunchingBag/Punch").activeSelf());
    EXPECT_GT(std::abs(obj("House/Props/PunchingBag/Body").transform().localEulerAngles().x), 5);
    shot();
}

TEST_F(RealScenes, TheLaserLightOnThePointer) {
    load("DemonRealm");
    standAndLook({15.6f, 0.9f, 11.8f}, "House/Props/LaserPointer");
    obj("House/Props/LaserPointer/Beam").setActive(true);
    frames(5);
    EXPECT_GT(countPixels(shot(), 0, 0, 960, 540, reddish), 20);
}

TEST_F(RealScenes, ABeamOnACreatureWearsDownItsHealthBar) {
    load("ShootingRange");
    auto* holder = game::PlayerGunFire::Instance.get();
    ASSERT_NE(holder, nullptr);
    holder->EnableGun(0);
    obj("Player/Camera").transform().lookAt(obj("Level1/Creature2").transform().position());
    holder->CurrentGun->transform().lookAt(obj("Level1/Creature2").transform().position());
    holder->fire();
    frames(60);
    auto* target = obj("Level1/Creature2").getComponent<game::KT_HittedObject>();
    EXPECT_LT(target->health, 75);
    EXPECT_NEAR(obj("Canvas/Health/Creature2/Fill").getComponent<Image>()->fillAmount(), target->health / 100, 0.01f);
    EXPECT_GT(countPixels(shot(), 380, 200, 580, 340, glowing), 30);
}

TEST_F(RealScenes, TheGunShopInTheMenu) {
    load("Mode_Selection");
    obj("Canvas/GunShop").getComponent<game::GunSelectionSystem>()->NextGun();
    frames(2);
    EXPECT_TRUE(obj("Canvas/GunShop/Buy").activeSelf());
    shot();
}

}  // namespace
}  // namespace hh::test
