#include "game/economy/StoreKeys.h"
#include "game/flow/HintHub.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "tests/support/LevelsStandIn.h"

#include <gtest/gtest.h>

namespace hh::game {
namespace {

// Warnings logged on one channel (other subsystems may log on their own).
int warnings(const LogCapture& log, std::string_view channel) { return log.count(LogLevel::Warn, channel); }


// The pointers refer to objects inside world and are set by load, so load comes before open.
class HintPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ::hh::test::registerLevelsStandIn();
        store = &world.provide<Store>(std::make_unique<MemoryStore>());
    }
    // The panel starts inactive, so no hint has been chosen when load returns and a test can still
    // set the stored level.
    void load(bool withLevels) {
        std::string levels = withLevels ? R"({"name": "Levels", "components": [{"type": "LevelsManager"}]},)" : "";
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(R"({"objects": [)" + levels + R"(
            {"name": "HintPanel", "active": false, "components": [{"type": "HintHub",
                "Hints": ["Look under the bed.", "The pills are in the bathroom.", "Check the kitchen drawer."],
                "HintText": "HintPanel/Text"}],
             "children": [{"name": "Text", "components": [{"type": "Text", "color": "white"}]}]}
        ]})",
                                                "hint_panel.json", LoadMode::Single, &errors))
            << errors.front();
        world.step(1.0f / 60.0f);
        panel = world.scenes().activeScene()->find("HintPanel");
        text = panel->transform().find("Text")->object().getComponent<Text>();
    }
    // Switches the panel off first so that it is enabled anew even if already open; a second call
    // after a change of level therefore picks the hint again.
    std::string open() {
        panel->setActive(false);
        panel->setActive(true);
        return text->text;
    }

    World world{WorldConfig{HH_TEST_DATA}};
    Store* store = nullptr;
    Object* panel = nullptr;
    Text* text = nullptr;
};

TEST_F(HintPanel, OutsideALevelShowsTheCrystalOrbTextWithItsColourRuns) {
    load(false);
    EXPECT_EQ(open(),
              "A hidden box holds the <color=#00ffff>Crystal Orb</color>, the only relic with the "
              "<color=purple>power</color> "
              "to awaken the portal to your <color=#87CEEB>world</color>. Seek it before the path is "
              "<color=red>lost</color>.");
    // White is the text's own colour in the scene, so dropping the white runs leaves just the
    // words coloured by tags.
    std::vector<std::pair<std::string, Color>> coloured;
    for (const TextRun& run : text->runs())
        if (!(run.color == colors::white)) coloured.emplace_back(run.text, run.color);
    ASSERT_EQ(coloured.size(), 4u);
    Color cyan, purple, sky, red;
    ASSERT_TRUE(parseTagColor("#00ffff", cyan));
    ASSERT_TRUE(parseTagColor("purple", purple));
    ASSERT_TRUE(parseTagColor("#87CEEB", sky));
    ASSERT_TRUE(parseTagColor("red", red));
    EXPECT_EQ(coloured[0], std::make_pair(std::string("Crystal Orb"), cyan));
    EXPECT_EQ(coloured[1], std::make_pair(std::string("power"), purple));
    EXPECT_EQ(coloured[2], std::make_pair(std::string("world"), sky));
    EXPECT_EQ(coloured[3], std::make_pair(std::string("lost"), red));
    EXPECT_EQ(text->plainText(),
              "A hidden box holds the Crystal Orb, the only relic with the power to awaken the portal to your world. "
              "Seek it before the path is lost.");
}

TEST_F(HintPanel, InsideALevelShowsThatLevelsHint) {
    load(true);
    // The stored level counts from 0: 1 picks the second hint and 2 the third.
    store->setInt(keys::repoLevels, 1);
    EXPECT_EQ(open(), "The pills are in the bathroom.");
    store->setInt(keys::repoLevels, 2);
    EXPECT_EQ(open(), "Check the kitchen drawer.");
}

TEST_F(HintPanel, AfterLevelledPlayEndsTheDefaultTextReturns) {
    load(true);
    // No step follows, so the panel must notice at its next opening that the level manager is off.
    world.scenes().activeScene()->find("Levels")->setActive(false);
    EXPECT_EQ(open(), HintHub::defaultHint);
}

TEST_F(HintPanel, LevelWithoutAHintIsLoggedAndShowsTheDefaultText) {
    load(true);
    // The scene has three hints, for levels 0 to 2, so level 5 has none.
    store->setInt(keys::repoLevels, 5);
    // Created after the load, so only warnings from opening the panel are counted.
    LogCapture log;
    EXPECT_EQ(open(), HintHub::defaultHint);
    EXPECT_EQ(warnings(log, "flow"), 1);
}

}  // namespace
}  // namespace hh::game
