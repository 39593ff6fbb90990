/*
 * Checks the quest manager's two displays: a message line that hides itself after 3 s, and a task
 * line on a panel that slides in when the quest changes. InfoMessage shows a text and queues a
 * delayed hide; CurrentQuest plays the slide and sets the text for its index. Most cases step time
 * to just before and just after the hide is due. The rest reach the methods by name, take parts
 * away or add a second manager.
 */
#include <gtest/gtest.h>

#include "game/flow/QuestManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Text.h"

namespace hh::game {
namespace {

// Warnings logged on one channel (other subsystems may log on their own).
int warnings(const LogCapture& log, std::string_view channel) { return log.count(LogLevel::Warn, channel); }

constexpr float kStep = 1.0f / 60.0f;

// The quest panel of a house level: a task line on a sliding panel and the message
// line, hidden until a message shows, with its pop-up animation.
constexpr const char* kScene = R"({"objects": [
    {"name": "Quests", "components": [{"type": "QuestManager", "questText": "Canvas/QuestPanel/Task",
        "infoText": "Canvas/Info", "questPanel": "Canvas/QuestPanel"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "QuestPanel", "components": [{"type": "RectTransform"}, {"type": "Animator", "controller": "quest_panel"}],
         "children": [{"name": "Task", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Find Storeroom Key"}]}]},
        {"name": "Info", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"},
            {"type": "TweenAnimation", "kind": "Scale", "useFrom": true, "from": [0.5, 0.5, 0.5], "to": [1, 1, 1], "duration": 0.3}]}
    ]}
]})";

class Quests : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene names its animator controller, so one is registered under that name before the
        // load. Both states share a half-second clip, since only the state's name matters here.
        auto slide = std::make_shared<AnimationClip>();
        slide->length = 0.5f;
        auto controller = std::make_shared<AnimatorController>();
        controller->states = {{"idle", 1, slide}, {"questslide", 1, slide}};
        world.assets().add<AnimatorController>("quest_panel", controller);
        ASSERT_TRUE(world.scenes().loadFromText(kScene, "quests.json", LoadMode::Single, &errors)) << errors.front();
        world.step(kStep);
        quests = find("Quests")->getComponent<QuestManager>();
        info = find("Canvas/Info");
        task = find("Canvas/QuestPanel/Task")->getComponent<Text>();
        panel = find("Canvas/QuestPanel")->getComponent<Animator>();
    }
    Object* find(const char* path) { return world.scenes().activeScene()->find(path); }
    // Gives a marker text when the line is off, so a hidden line cannot be confused with one that
    // shows an empty text.
    std::string shown() const {
        return info->activeSelf() ? info->getComponent<Text>()->text : std::string("<hidden>");
    }

    World world{WorldConfig{HH_TEST_DATA}};
    std::vector<std::string> errors;
    QuestManager* quests = nullptr;
    Object* info = nullptr;
    Text* task = nullptr;
    Animator* panel = nullptr;
};

TEST_F(Quests, MessageShowsForThreeSecondsWithItsAnimation) {
    EXPECT_EQ(QuestManager::instance.get(), quests);
    quests->InfoMessage("Door is Locked.");
    EXPECT_EQ(shown(), "Door is Locked.");
    EXPECT_TRUE(info->getComponent<TweenAnimation>()->playing());
    // The checks at 2.95 s and 3.05 s lie on either side of the 3 s.
    world.runFor(2.95f, kStep);
    EXPECT_EQ(shown(), "Door is Locked.");
    world.runFor(0.1f, kStep);
    EXPECT_EQ(shown(), "<hidden>");
}

// The first pending hide ends whatever shows then and discards the later ones.
TEST_F(Quests, SecondMessageTwoSecondsLaterShowsForOneSecond) {
    quests->InfoMessage("Mom is going into the laundry room.");
    world.runFor(2.0f, kStep);
    quests->InfoMessage("Door is Locked.");
    // The second message came at 2 s, but the hide queued by the first is still due at 3 s and
    // ends it after one second.
    world.runFor(0.95f, kStep);
    EXPECT_EQ(shown(), "Door is Locked.");
    world.runFor(0.1f, kStep);
    EXPECT_EQ(shown(), "<hidden>");
    // The second message's own hide, due at 5 s, was dropped together with the first one.
    EXPECT_FALSE(quests->isInvoking());

    // Nothing stale is left behind: the next message gets its full 3 s.
    world.runFor(1.0f, kStep);
    // Sent at about 4.05 s. A leftover hide at 5 s would cut it short, yet it is still there at 7
    // s and gone just after 7.05 s.
    quests->InfoMessage("Play with Laser Light");
    world.runFor(2.95f, kStep);
    EXPECT_EQ(shown(), "Play with Laser Light");
    world.runFor(0.1f, kStep);
    EXPECT_EQ(shown(), "<hidden>");
}

TEST_F(Quests, MessageSentWhilePausedStaysUntilThreeSecondsAfterTheResume) {
    world.time().setTimeScale(0);
    quests->InfoMessage("Faster, Do 20 Situps.");
    // At time scale 0 these ten seconds do not count toward the delay, so the full 3 s are still
    // to run after the resume.
    world.runFor(10.0f, kStep);
    EXPECT_EQ(shown(), "Faster, Do 20 Situps.");
    world.time().setTimeScale(1);
    world.runFor(2.95f, kStep);
    EXPECT_EQ(shown(), "Faster, Do 20 Situps.");
    world.runFor(0.1f, kStep);
    EXPECT_EQ(shown(), "<hidden>");
}

TEST_F(Quests, CurrentQuestSlidesThePanelAndShowsTheTaskOfItsIndex) {
    // Indexes 0 to 3 have a task each. The rows for 7 and -1 follow the one for 0 on purpose: they
    // change nothing, so its text is what remains.
    const std::pair<int, const char*> cases[] = {
        {1, "Find Sleeping Pills"}, {2, "Find MainGate Key"},  {3, "Add Pills in Father's Drinks"},
        {0, "Find Storeroom Key"},  {7, "Find Storeroom Key"}, {-1, "Find Storeroom Key"},
    };
    for (auto [index, text] : cases) {
        // Back to idle each time, so that finding "questslide" proves this very call started the
        // slide.
        panel->play("idle");
        quests->CurrentQuest(index);
        EXPECT_EQ(panel->currentState(), "questslide") << index;
        EXPECT_EQ(task->text, text) << index;
    }
}

TEST_F(Quests, OutOfRangeQuestKeepsTheTextAsSetInTheScene) {
    // A text that belongs to no quest, so it tells keeping the old text apart from falling back to
    // the first task. The panel slides in either case.
    task->text = "Explore the house";
    quests->CurrentQuest(7);
    EXPECT_EQ(panel->currentState(), "questslide");
    EXPECT_EQ(task->text, "Explore the house");
}

// Scene bindings and delayed calls reach the manager by its method names.
TEST_F(Quests, MethodsAreReachableByName) {
    // The argument has to carry the type the method takes: a text, a number, or nothing for
    // OffInfo, which hides the line at once without the 3 s.
    ASSERT_TRUE(callMethod(*find("Quests"), "", "InfoMessage", MethodArg{std::string("Hit this dart to dart board")}));
    EXPECT_EQ(shown(), "Hit this dart to dart board");
    ASSERT_TRUE(callMethod(*find("Quests"), "", "CurrentQuest", MethodArg{2}));
    EXPECT_EQ(task->text, "Find MainGate Key");
    ASSERT_TRUE(callMethod(*find("Quests"), "", "OffInfo", MethodArg{}));
    EXPECT_EQ(shown(), "<hidden>");
}

TEST_F(Quests, MissingPartsAreLoggedAndSkipped) {
    quests->infoText.reset();
    quests->questText.reset();
    quests->questPanel.reset();
    LogCapture log;
    quests->InfoMessage("Door is Locked.");
    quests->CurrentQuest(1);
    quests->OffInfo();
    // With no message line to hide, no delayed call is left waiting.
    EXPECT_FALSE(quests->isInvoking());
    // Three references are missing and three calls are made, with three warnings in all.
    EXPECT_EQ(warnings(log, "flow"), 3);
    EXPECT_EQ(task->text, "Find Storeroom Key");
}

TEST_F(Quests, FirstLiveManagerStaysTheInstance) {
    ASSERT_TRUE(
        world.scenes().loadFromText(R"({"objects": [{"name": "Extra", "components": [{"type": "QuestManager"}]}]})",
                                    "extra.json", LoadMode::Additive, &errors));
    EXPECT_EQ(QuestManager::instance.get(), quests);
}

}  // namespace
}  // namespace hh::game
