/*
 * Steps a scene through its levels, with the stored index as the only record of progress. start()
 * shows the current level; next() hides it, stores the following index and queues OnNext(), which
 * reads that index back. Every read goes through currentLevel(), which brings the index into range
 * first.
 */
#include "game/flow/LevelsManager.h"

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"

namespace hh::game {

void LevelsManager::awake() {
    if (!instance) instance = this;
}

void LevelsManager::start() {
    IsLevel = true;
    if (ObjectivePanel) ObjectivePanel->setActive(true);
    showLevel(currentLevel());
}

// HintHub reads this flag, so once the manager is off in free play the panel shows its default
// hint.
void LevelsManager::onDisable() { IsLevel = false; }

int LevelsManager::currentLevel() {
    Store& store = Store::of(world());
    const int stored = store.getInt(keys::repoLevels);
    const int last = static_cast<int>(Levels.size()) - 1;
    // With no levels the stored index is left alone. The 0 returned here is turned away by the
    // range check in showLevel().
    if (last < 0) {
        logWarn("flow", "LevelsManager '{}' has no levels (stored level {})", object().path(), stored);
        return 0;
    }
    if (stored >= 0 && stored <= last) return stored;
    // With 5 levels a stored 7 becomes 4, and a stored -1 becomes 0.
    const int clamped = stored < 0 ? 0 : last;
    logWarn("flow", "LevelsManager '{}': stored level {} is outside its {} levels; playing level {}",
            object().path(), stored, Levels.size(), clamped);
    store.setInt(keys::repoLevels, clamped);
    return clamped;
}

void LevelsManager::showLevel(int level) {
    if (level < 0 || level >= static_cast<int>(Levels.size())) return;
    if (Object* group = Levels[static_cast<std::size_t>(level)].get())
        group->setActive(true);
    else
        logWarn("flow", "LevelsManager '{}': level {} has no group", object().path(), level);
    if (ObjectivePanel) ObjectivePanel->setActive(true);
    if (!Objective_Text) return logWarn("flow", "LevelsManager '{}' has no Objective_Text", object().path());
    // Objectives may be shorter than Levels; the text then keeps what it showed before.
    if (level < static_cast<int>(Objectives.size()))
        Objective_Text->text = Objectives[static_cast<std::size_t>(level)];
    else
        logWarn("flow", "LevelsManager '{}': level {} has no objective", object().path(), level);
}

void LevelsManager::next() {
    const int level = currentLevel();
    if (level < static_cast<int>(Levels.size()))
        if (Object* group = Levels[static_cast<std::size_t>(level)].get()) group->setActive(false);
    // The panel has to go off here because MissionComplete pays when it is enabled, so the next
    // level's reward depends on it opening anew.
    if (MissionCompletePanel) MissionCompletePanel->setActive(false);
    // The cast keeps this signed: an empty list gives -1, and 0 < -1 leads to free play. With 5
    // levels, level 3 moves on to 4, and level 4 ends the sequence with 4 still stored.
    if (level < static_cast<int>(Levels.size()) - 1) {
        // Stored before the delay, since OnNext() learns the new level from the store.
        Store::of(world()).setInt(keys::repoLevels, level + 1);
        invoke("OnNext", nextDelay);
    } else {
        object().setActive(false);  // free play
    }
}

void LevelsManager::OnNext() {
    showLevel(currentLevel());
    cancelInvoke("OnNext");
}

HH_REGISTER_COMPONENT(LevelsManager) {
    // HintHub finds IsLevel through this entry by its name, so the string must stay the same.
    c.field("IsLevel", &LevelsManager::IsLevel)
        .field("Levels", &LevelsManager::Levels)
        .field("Objectives", &LevelsManager::Objectives)
        .field("ObjectivePanel", &LevelsManager::ObjectivePanel)
        .field("MissionCompletePanel", &LevelsManager::MissionCompletePanel)
        .field("Objective_Text", &LevelsManager::Objective_Text)
        .method("next", &LevelsManager::next)
        .method("OnNext", &LevelsManager::OnNext);
}

}  // namespace hh::game
