#pragma once
// The levels of a levelled scene: one inactive group of objects per level, the
// current one shown with its objective. The current level is the stored "RepoLevels"
// (read at every use, never kept here); next() hides the finished group, moves the
// index on and shows the next group 1.5 s later. After the last level the manager
// switches its own object off and the scene goes on as free play.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class LevelsManager : public Component {
public:
    static inline Ref<LevelsManager> instance;  // the live level manager (first one wins)
    static constexpr float nextDelay = 1.5f;    // seconds between next() and the next group

    bool IsLevel = false;               // true from start until the object is deactivated
    std::vector<Ref<Object>> Levels;    // one group per level, in play order
    std::vector<std::string> Objectives;  // one objective per level, same order
    Ref<Object> ObjectivePanel;
    Ref<Object> MissionCompletePanel;   // carries MissionComplete; the next button calls next()
    Ref<Text> Objective_Text;

    void awake() override;
    void start() override;
    void onDisable() override;

    void next();    // the finished level's group off, then the next level or free play
    void OnNext();  // by name, nextDelay after next(): the new level's group and objective

    // The stored level index, clamped to Levels (a scene with fewer levels than another
    // levelled scene left behind); a clamped index is logged and stored back.
    int currentLevel();

private:
    void showLevel(int level);  // its group on, the objective panel on with its text
};

}  // namespace hh::game
