/*
 * Checks that a trigger zone switches the hint button on when the player enters and off when the
 * player leaves. The contact handlers are called directly with hand-made contacts, so no physics
 * is involved, and the button's own active flag is the result.
 */
#include <gtest/gtest.h>

#include "game/flow/HintTrigger.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace hh::game {
namespace {

// Warnings logged on one channel (other subsystems may log on their own).
int warnings(const LogCapture& log, std::string_view channel) { return log.count(LogLevel::Warn, channel); }

class HintZone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [
            {"name": "Zone", "components": [{"type": "HintTrigger", "hintBtn": "Canvas/HintButton"}]},
            {"name": "Player", "tag": "Player"},
            {"name": "Ball", "tag": "Interact"},
            {"name": "Canvas", "children": [{"name": "HintButton", "active": false}]}
        ]})",
                                                "zone.json", LoadMode::Single, &errors))
            << errors.front();
        world.step(1.0f / 60.0f);
        zone = find("Zone")->getComponent<HintTrigger>();
        button = find("Canvas/HintButton");
    }
    Object* find(const char* path) { return world.scenes().activeScene()->find(path); }
    // Only the object is filled in. The scene gives the player and the ball different tags, and
    // those tell them apart.
    Contact with(const char* name) { return Contact{find(name)}; }
    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
    HintTrigger* zone = nullptr;
    Object* button = nullptr;
};

TEST_F(HintZone, PlayerEnteringShowsAndLeavingHidesTheButton) {
    zone->onTriggerEnter(with("Player"));
    EXPECT_TRUE(button->activeSelf());
    zone->onTriggerExit(with("Player"));
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(HintZone, OtherBodiesAreIgnored) {
    zone->onTriggerEnter(with("Ball"));
    EXPECT_FALSE(button->activeSelf());
    zone->onTriggerEnter(with("Player"));
    // The ball leaves while the player is still inside, so the button has to stay on.
    zone->onTriggerExit(with("Ball"));
    EXPECT_TRUE(button->activeSelf());
}

TEST_F(HintZone, MissingButtonIsLoggedNotFollowed) {
    // The button object stays in the scene; only the zone's reference to it is cleared.
    zone->hintBtn.reset();
    LogCapture log;
    zone->onTriggerEnter(with("Player"));
    zone->onTriggerEnter(Contact{});
    // Two entries but one warning: the player's entry finds no button and logs, while the contact
    // without an object is passed over silently.
    EXPECT_EQ(warnings(log, "flow"), 1);
    EXPECT_FALSE(button->activeSelf());
}

}  // namespace
}  // namespace hh::game
