// The AI overlay's panel: each running timer as the time left ("search 3.2 s left",
// "washroom errand in 84 s"), under the mode and how long it has lasted, with the
// timers' lengths last. The fair warning in the house, while the game runs and paused.

#include "game/characters/Enemy.h"
#include "game/flow/GameManger.h"
#include "platform/desktop/AiOverlay.h"
#include "tests/desktop/DesktopFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hh::test {
namespace {

using ::testing::HasSubstr;

TEST(AiOverlayPanel, RunningTimersShowTheTimeLeft) {
    struct Case {
        CharacterDebugState::Countdown countdown;
        const char* text;
    };
    const Case cases[] = {
        {{"search", 3.24f, false}, "search 3.2 s left"},
        {{"wait at hiding place", 1.4f, false}, "wait at hiding place 1.4 s left"},
        {{"lost sight", 0, false}, "lost sight 0.0 s left"},
        {{"washroom errand", 84.3f, true}, "washroom errand in 84 s"},
        {{"walk to the washroom", 9.96f, true}, "walk to the washroom in 10 s"},
        {{"doors close", 9.94f, true}, "doors close in 9.9 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(AiOverlay::countdownText(c.countdown), c.text);

    CharacterDebugState s;
    s.name = "Mother";
    s.mode = "waiting at a hiding place";
    s.searchState = 2;
    s.hearingRadius = 4;
    s.countdowns = {{"wait at hiding place", 1.4f, false}, {"washroom errand", 84, true}};
    s.timers = {{"lostTime", 3}, {"patrolTime", 3}, {"wayPointWaitTime", 4}, {"time", 12}};
    const std::string panel = AiOverlay::panelText(s, 2.6);
    EXPECT_EQ(panel.substr(0, panel.find('\n')), "Mother: waiting at a hiding place for 2.6 s");
    EXPECT_THAT(panel, HasSubstr("\nwait at hiding place 1.4 s left\nwashroom errand in 84 s\n"));
    EXPECT_THAT(panel, HasSubstr("\nlostTime 3.0 s, patrolTime 3.0 s, wayPointWaitTime 4.0 s\ntime 12.0 s"));
}

// The fair warning names what she is doing to the player; a catch, which the catch view
// shows, has none.
TEST(AiOverlayPanel, TheFairWarningFollowsHerMode) {
    struct Case {
        const char* mode;
        bool sees, heard;
        const char* warning;
    };
    const Case cases[] = {
        {"patrol", false, false, ""},         {"patrol", true, false, "She sees you"},
        {"chase", false, false, "She sees you"}, {"search", false, true, "She heard you"},
        {"lost sight", false, false, "She is searching"},
        {"waiting at a hiding place", false, false, "She is searching"},
        {"catch", true, false, ""},
    };
    for (const Case& c : cases) {
        CharacterDebugState s;
        s.mode = c.mode;
        s.seesPlayer = c.sees;
        s.heardPlayer = c.heard;
        EXPECT_EQ(AiOverlay::warningFor(s), c.warning) << c.mode;
    }
}

// The warning's band at the top of a 960 x 540 window: its dark red, wherever the text
// leaves it.
int warningPixels(const FrameImage& img) {
    return countPixels(img, 330, 128, 630, 160, [](const Color& c) { return c.r > c.g + 0.12f && c.r > c.b + 0.12f; });
}

class HouseWarning : public DesktopTest {};

TEST_F(HouseWarning, TheFairWarningShowsWhileTheGameRunsAndNotOverThePausePanel) {
    openHouse(960, 540);
    auto* mother = obj("Mother").getComponent<game::Enemy>();
    ASSERT_NE(mother, nullptr);
    // In the kitchen, face to face, two metres apart: she sees him.
    obj("Mother").transform().setPositionAndRotation({10.8f, 0.9f, 8.1f}, Quat(glm::radians(Vec3(0, 45, 0))));
    obj("Player").transform().setPositionAndRotation({12.35f, 0.9f, 9.65f}, Quat(glm::radians(Vec3(0, 225, 0))));
    int shown = 0;
    for (int i = 0; i < 60 && shown < 500; ++i) {
        frames(1);
        shown = warningPixels(shot());
    }
    ASSERT_GE(shown, 500) << "she should have seen him";
    obj("GameManager").getComponent<game::GameManger>()->OnPause();
    frames(2);
    EXPECT_LT(warningPixels(shot()), 50);
}

}  // namespace
}  // namespace hh::test
