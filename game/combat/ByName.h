#pragma once
// Components of other subsystems that combat reaches by their registered class and
// field names (the level manager, the main menu), so that it works in scenes with and
// without them.

#include "game/PlatformTypes.h"

#include <string_view>

namespace hh::game::byname {

// The first component of that registered class among every object, inactive included.
Component* find(World& w, std::string_view className);
// Whether the level manager exists and its "IsLevel" flag is set.
bool levelRunning(World& w);
// Calls a method without arguments on the first component of that class, if there is one.
void callOnFirst(World& w, std::string_view className, std::string_view method);

}  // namespace hh::game::byname
