#pragma once
// What the three quest-item randomizers share: one of the scene's inactive candidates
// is activated at random when the level starts. The scene must list at least one
// candidate; the loader refuses an empty list, and a list whose entries are all gone
// by the start is logged and chooses nothing.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

// Activates candidate i, i uniform in [0, count); the others keep their state. The
// chosen object, or null (logged with the randomizer's path) when there is none.
Object* activateRandomCandidate(Component& randomizer, const std::vector<Ref<Object>>& candidates,
                                const char* listName);

// The load-time check of a candidate list: an error text for an empty list, else "".
std::string checkCandidates(const std::vector<Ref<Object>>& candidates, const char* listName);

}  // namespace hh::game
