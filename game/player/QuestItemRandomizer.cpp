/*
 * Picks one entry of a candidate list at random and activates it, and supplies a load check that
 * turns an empty list into an error text.
 */
#include "game/player/QuestItemRandomizer.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace hh::game {

Object* activateRandomCandidate(Component& randomizer, const std::vector<Ref<Object>>& candidates,
                                const char* listName) {
    if (candidates.empty()) {
        logWarn("game", "{}: {} lists no candidates; nothing is placed", randomizer.object().path(), listName);
        return nullptr;
    }
    const int i = randomizer.world().random().range(0, static_cast<int>(candidates.size()));
    // The draw comes before the null test and is not repeated: with one of three candidates gone,
    // a third of the draws place nothing.
    Object* chosen = candidates[static_cast<std::size_t>(i)].get();
    if (!chosen) {
        logWarn("game", "{}: candidate {} of {} is gone; nothing is placed", randomizer.object().path(), i, listName);
        return nullptr;
    }
    chosen->setActive(true);
    return chosen;
}

std::string checkCandidates(const std::vector<Ref<Object>>& candidates, const char* listName) {
    return candidates.empty() ? std::string(listName) + ": the list of candidates is empty; one is needed" : std::string();
}

}  // namespace hh::game
