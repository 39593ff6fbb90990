// The opening cutscene: four shots and the closing camera on the first visit, straight
// to play on later ones, and the skip with and without a rewarded video.

#include "game/economy/StoreKeys.h"
#include "game/flow/CutScene.h"
#include "game/flow/LevelsManager.h"
#include "tests/game/flow/FlowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace hh::game {
namespace {

// Shots of 1, 2, 1.5 and 2.5 s: shot 2 from 1 s, shot 3 from 3 s, shot 4 from 4.5 s,
// the closing camera from 7 s.
constexpr const char* kScene = R"({"objects": [
    {"name": "Cutscene", "components": [{"type": "CutScene", "cam": "Cam1", "cam2": "Cam2", "cam3": "Cam3",
        "camera": "Cam4", "ghostcam": "Ghost", "t": 1, "t2": 2, "t3": 1.5, "t4": 2.5, "levels": "Levels",
        "gamemanager": "GameManager", "player": "Player", "canvas": "Canvas", "skipbtn": "Skip"}]},
    {"name": "Cam1", "active": false}, {"name": "Cam2", "active": false}, {"name": "Cam3", "active": false},
    {"name": "Cam4", "active": false}, {"name": "Ghost", "active": false},
    {"name": "Levels", "components": [{"type": "LevelsManager", "enabled": false, "Levels": ["Level0"],
        "Objectives": ["Look around"]}]},
    {"name": "Level0", "active": false},
    {"name": "GameManager"}, {"name": "Player"}, {"name": "Canvas", "active": false}, {"name": "Skip"}
]})";

// The order here fixes the order of the characters camsOn returns, so an expected "3G" has the
// shot before the closing camera.
const char* kCams[] = {"Cam1", "Cam2", "Cam3", "Cam4", "Ghost"};

// Anything that decides how the cutscene begins, such as the stored flag or a live ad manager, has
// to be in place before load is called, because load already takes the first step.
class Cutscene : public hh::test::FlowWorld {
protected:
    void load() {
        loadText(kScene, "cutscene.json");
        world.step(kStep);
        cutscene = find("Cutscene").getComponent<CutScene>();
    }
    // The cameras on, as "1", "3G" (G: the closing camera) ...
    std::string camsOn() {
        // The fourth character of a name like "Cam3" is its digit, and Ghost is told apart by its
        // G. With Cam3 and Ghost on the result is "3G"; with no camera on it is empty.
        std::string on;
        for (const char* c : kCams)
            if (active(c)) on += c[0] == 'G' ? 'G' : c[3];
        return on;
    }
    bool levelsRunning() { return find("Levels").getComponent<LevelsManager>()->IsLevel; }

    // Null until load has run. The Gates tests load their own scene and leave it null.
    CutScene* cutscene = nullptr;
};

TEST_F(Cutscene, FirstVisitPlaysFourShotsThenTheClosingCamera) {
    struct At {
        float time;
        const char* cams;
    };
    load();
    EXPECT_FALSE(active("GameManager"));
    EXPECT_FALSE(active("Player"));
    float now = 0;
    // The samples sit 0.1 s either side of each cut: 0.9 and 1.1 around the cut at 1 s, 2.9 and
    // 3.1 around 3 s, 4.4 and 4.6 around 4.5 s, 6.9 and 7.1 around 7 s. The margin absorbs the
    // step load took and frame rounding.
    for (At a : {At{0.9f, "1"}, At{1.1f, "2"}, At{2.9f, "2"}, At{3.1f, "3"}, At{4.4f, "3"}, At{4.6f, "4"},
                 At{6.9f, "4"}, At{7.1f, "G"}}) {
        // The times count from the start, so only the difference is run, for example 2.9 - 1.1 =
        // 1.8 s.
        run(a.time - now);
        now = a.time;
        EXPECT_EQ(camsOn(), a.cams) << "at " << a.time;
        // Only the sample at 7.1 s expects the key: the visit is recorded when the last shot ends,
        // not when the cutscene begins.
        EXPECT_EQ(store->hasKey(keys::cutscene), a.time > 7) << "at " << a.time;
    }
    EXPECT_EQ(store->getInt(keys::cutscene), 1);
    EXPECT_FALSE(active("Skip"));
    EXPECT_TRUE(active("Canvas"));
    EXPECT_FALSE(cutscene->cutsceen);
    EXPECT_FALSE(active("Player")) << "play starts with finishcutscene";
    cutscene->finishcutscene();
    world.step(kStep);  // the level manager starts before the next frame
    EXPECT_TRUE(active("GameManager"));
    EXPECT_TRUE(active("Player"));
    EXPECT_TRUE(levelsRunning());
    EXPECT_TRUE(active("Level0"));
    EXPECT_FALSE(active("Cutscene"));
}

TEST_F(Cutscene, SecondVisitGoesStraightToPlay) {
    // Stored before load, since the cutscene decides between shots and play as it starts.
    store->setInt(keys::cutscene, 1);
    load();
    // Longer than the 7 s of shots. Had they played, the closing camera would be on by now and
    // camsOn would return "G".
    run(8);
    EXPECT_EQ(camsOn(), "");
    EXPECT_FALSE(active("Skip"));
    EXPECT_TRUE(active("GameManager"));
    EXPECT_TRUE(active("Player"));
    EXPECT_TRUE(levelsRunning());
    EXPECT_FALSE(active("Cutscene"));
}

struct SkipCase {
    const char* name;
    float at;                  // seconds into the cutscene
    hh::test::AdsSetup ads;
    // False means startApp is not called, so no ad manager lives and the skip is free; ads then
    // has no effect.
    bool useManager;
    const char* camsAfter;     // 2 s after the skip (and any video) ended
    bool skipped;
};

class CutsceneSkips : public Cutscene, public ::testing::WithParamInterface<SkipCase> {};

// One flag, skipped, decides the stored key, the skip button, the log line and whether the
// component stays enabled, so a refused skip must leave each of them as it was.
TEST_P(CutsceneSkips, SkipStopsTheShotsOnlyWhenPaidFor) {
    const SkipCase& c = GetParam();
    // Comes before load so that its half second of loading does not count towards the time into
    // the cutscene.
    if (c.useManager) startApp(c.ads);
    load();
    run(c.at);
    cutscene->skip();
    run(0.5f);  // the rewarded video plays and closes
    run(2);
    // When no video is ready the shots run on: 0.2 + 0.5 + 2 = 2.7 s falls in shot 2, which lasts
    // from 1 s to 3 s, hence "2".
    EXPECT_EQ(camsOn(), c.camsAfter);
    EXPECT_EQ(store->hasKey(keys::cutscene), c.skipped);
    EXPECT_EQ(active("Skip"), !c.skipped);
    EXPECT_EQ(log.contains("Cutscene skipped."), c.skipped);
    EXPECT_EQ(cutscene->enabled(), !c.skipped);
    if (!c.skipped) return;
    EXPECT_TRUE(active("Canvas"));
    // Runs well past the 7 s the shots would have taken, so a shot change still pending after the
    // skip would show.
    run(10);
    EXPECT_EQ(camsOn(), c.camsAfter) << "the shots stay stopped";
}

// A skip in shot 1 leaves the closing camera alone, while one in shot 3 leaves Cam3 on beside it.
// The name also becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cutscene, CutsceneSkips,
    ::testing::Values(SkipCase{"DuringShot1Free", 0.5f, {}, false, "G", true},
                      SkipCase{"DuringShot3Free", 3.5f, {}, false, "3G", true},
                      SkipCase{"DuringShot1ForAVideo", 0.2f, {}, true, "G", true},
                      SkipCase{"NoVideoReady", 0.2f, {.rewardedFills = false}, true, "2", false}),
    [](const auto& p) { return std::string(p.param.name); });

// How a levelled scene begins: through the start scene (the ad manager is live) the
// cutscene and then the tutorial run; opened on its own it goes straight into level 0
// with the held-back controls handed out.
constexpr const char* kGateScene = R"({"objects": [
    {"name": "Cutscene", "components": [{"type": "CutScene", "cam": "Cam1", "t": 1, "t2": 1, "t3": 1, "t4": 1,
        "levels": "Levels", "gamemanager": "GameManager", "player": "Player"}]},
    {"name": "Cam1", "active": false},
    {"name": "Gate", "components": [{"type": "OpeningGate", "opening": "Cutscene", "tutorial": "Player/Tutorial",
        "levels": "Levels", "controls": ["Crouch"]}]},
    {"name": "Levels", "components": [{"type": "LevelsManager", "enabled": false, "Levels": ["Level0"]}]},
    {"name": "Level0", "active": false},
    {"name": "GameManager"}, {"name": "Crouch", "active": false},
    {"name": "Player", "children": [{"name": "Tutorial", "active": false}]}
]})";

struct GateCase {
    const char* name;
    bool throughStartScene;
    // These are the states expected after one step. The tutorial's own switch follows
    // throughStartScene, so only its state in the hierarchy needs a field.
    bool cutscene, player, tutorialInHierarchy, crouch, level0;
};

class Gates : public Cutscene, public ::testing::WithParamInterface<GateCase> {};

TEST_P(Gates, TheSceneBeginsByHowItWasReached) {
    const GateCase& c = GetParam();
    // Has to come before the gate scene loads, as the live ad manager is what marks the scene as
    // reached through the start scene.
    if (c.throughStartScene) startApp();
    loadText(kGateScene, "gate.json");
    world.step(kStep);
    EXPECT_EQ(active("Cutscene"), c.cutscene);
    EXPECT_EQ(active("Cam1"), c.cutscene);
    EXPECT_EQ(active("Player"), c.player);
    EXPECT_EQ(active("Player/Tutorial"), c.throughStartScene);
    // Through the start scene the tutorial is switched on while its parent Player is still off, so
    // it is on by itself but not in the hierarchy. It begins to run once Player is switched on.
    EXPECT_EQ(find("Player/Tutorial").activeInHierarchy(), c.tutorialInHierarchy);
    EXPECT_EQ(active("Crouch"), c.crouch);
    EXPECT_EQ(active("Level0"), c.level0);
}

INSTANTIATE_TEST_SUITE_P(Cutscene, Gates,
                         ::testing::Values(GateCase{"ThroughTheStartScene", true, true, false, false, false, false},
                                           GateCase{"OpenedOnItsOwn", false, false, true, false, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::game
