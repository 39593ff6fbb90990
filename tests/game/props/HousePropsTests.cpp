// The props as the house wires them (assets/scenes/DemonRealm.json): the interaction ray
// reaches each one, and every room's switch turns its lamp off and on in the renderer.

#include "game/economy/StoreKeys.h"
#include "game/player/InteractCallEvent.h"
#include "game/player/Inventory.h"
#include "game/player/Interact.h"
#include "game/props/RobotCleaner.h"
#include "game/props/SwitchingLights.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"
#include "platform/store/Store.h"
#include "tests/support/HouseWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace hh::game::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class House : public hh::test::HouseWorld {
protected:
    void SetUp() override { loadHouse({"Mother"}); }
    Object& find(const std::string& path) {
        Object* o = world.scenes().activeScene()->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // The player stands at `at` and looks at target's centre, then presses "Interact".
    // The view is turned right before the press, so that no frame turns it back between.
    // The ray must find aimedAt (default: target itself).
    void use(Vec3 at, const std::string& target, const std::string& aimedAt = {}) {
        Object& player = find("Player");
        player.transform().setPosition(at);
        Vec3 flat = find(target).transform().position() - at;
        flat.y = 0;
        player.transform().setRotation(lookRotation(glm::normalize(flat)));
        world.step(kStep);
        find("Player/Camera").transform().lookAt(find(target).transform().position());
        ASSERT_EQ(find("Player/Camera").getComponent<Interact>()->RayCastCheck(),
                  &find(aimedAt.empty() ? target : aimedAt));
        Input::of(world).pressButton("Interact");
        world.runFor(0.1f, kStep);
    }
};

TEST_F(House, TheRayReachesEveryPlayProp) {
    struct Case {
        Vec3 at;
        const char* target;
        const char* prop;   // the object the ray must find
        const char* shows;  // what comes up
    };
    const Case cases[] = {
        {{12.5f, 0.9f, 3.2f}, "House/Props/RobotCleaner", "House/Props/RobotCleaner", "Canvas/CleanerOffer"},
        {{13.4f, 0.9f, 11.6f}, "House/Props/PunchingBag/Body/Bag", "House/Props/PunchingBag", "Canvas/BagOffer"},
        {{10.9f, 0.9f, 10.6f}, "House/Props/MouseMachine", "House/Props/MouseMachine", "Canvas/MouseTutorial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        use(c.at, c.target, c.prop);
        EXPECT_TRUE(find(c.shows).activeSelf());
        find(c.shows).setActive(false);
        world.time().setTimeScale(1);
        find("Canvas/Controls").setActive(true);
    }
    LogCapture log;
    use({18.9f, 0.9f, 1.95f}, "House/Props/DoorBell");
    EXPECT_FALSE(log.contains("no Mother answers it")) << "the bell did not reach Mother's errand";
    EXPECT_EQ(find("Canvas/Info").getComponent<Text>()->text, "Mom is going to check main door.");
}

// Used twice, the book lands in the hand each time and opens again.
TEST_F(House, TheBookOpensIntoTheHandEveryTime) {
    Object& book = find("House/Props/Book");
    auto* inventory = find("Player").getComponent<Inventory>();
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        use({11.5f, 0.9f, 3.6f}, "House/Props/Book");
        EXPECT_EQ(inventory->CurrentItem.get(), &book);
        EXPECT_EQ(book.getComponent<Animator>()->currentState(), "bookopeneing");
        // Put back on the sofa, shut, for the second use.
        book.transform().setParent(&find("House/Props").transform());
        book.transform().setPosition({11.5f, 0.92f, 2.55f});
        book.setLayer(0);
        book.getComponent<Animator>()->play("Shut");
        inventory->CurrentItem = {};
    }
}

TEST_F(House, EveryRoomsSwitchTurnsItsLampOffAndOnInTheRenderer) {
    const auto& lights = RenderWorld::of(world).lights();
    int rooms = 0;
    for (auto* sw : world.findObjectsOfType<SwitchingLights>()) {
        Object& plate = *sw->object().parent();
        std::string room = plate.name().substr(0, plate.name().size() - std::string("Switch").size());
        SCOPED_TRACE(room);
        Light* lamp = find("House/Lights/" + room + "Lamp").getComponent<Light>();
        ASSERT_NE(lamp, nullptr);
        plate.transform().find("Off")->object().getComponent<InteractCallEvent>()->InteractCall();
        EXPECT_EQ(std::count(lights.begin(), lights.end(), lamp), 0);
        EXPECT_NEAR(sw->transform().eulerAngles().z, 0, 1e-3f);
        plate.transform().find("On")->object().getComponent<InteractCallEvent>()->InteractCall();
        EXPECT_EQ(std::count(lights.begin(), lights.end(), lamp), 1);
        EXPECT_NEAR(std::abs(sw->transform().eulerAngles().z), 180, 1e-3f);
        ++rooms;
    }
    EXPECT_EQ(rooms, 8);
}

}  // namespace
}  // namespace hh::game::test
