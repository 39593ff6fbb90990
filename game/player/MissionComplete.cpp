/*
 * Finds the first component whose registered class is LevelsManager, reads its panel field as a
 * path and activates the first object with that path. It works through class info and a JSON
 * value, so the level manager's type is not needed here.
 */
#include "game/player/MissionComplete.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

void showMissionComplete(const Component& from) {
    World& world = from.world();
    for (Object* o : world.allObjects(true))
        for (const auto& c : o->components()) {
            const ClassInfo* info = c->classInfo();
            if (!info || info->name != "LevelsManager") continue;
            const FieldInfo* f = info->field("MissionCompletePanel");
            const json path = f ? f->write(c.get()) : json();
            // The panel is inactive until now, so it is looked up among all objects.
            if (path.is_string())
                for (Object* panel : world.allObjects(true))
                    if (panel->path() == path.get<std::string>()) {
                        panel->setActive(true);
                        return;
                    }
            // Reached when the field is absent, is not a path or names no object; later level
            // managers are not tried.
            logWarn("game", "{}: the level manager has no mission-complete panel", from.object().path());
            return;
        }
    logWarn("game", "{}: no level manager to show the mission-complete panel", from.object().path());
}

}  // namespace hh::game
