/*
 * Reaches components by their registered class name, so callers need not include the classes
 * themselves. levelRunning and callOnFirst both go through find, and a missing component means
 * false or no call.
 */
#include "game/combat/ByName.h"

#include "platform/core/EventList.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <string>

namespace hh::game::byname {

// Each call walks the objects and their components until one matches, so its cost grows with the
// scene. The result may be null.
Component* find(World& w, std::string_view className) {
    for (Object* o : w.allObjects(true))
        for (const auto& c : o->components())
            if (const ClassInfo* info = c->classInfo(); info && info->name == className) return c.get();
    return nullptr;
}

bool levelRunning(World& w) {
    Component* levels = find(w, "LevelsManager");
    if (!levels) return false;
    const FieldInfo* f = levels->classInfo()->field("IsLevel");
    // A missing field gives a null json value, which the type test below turns into false before
    // get<bool> could throw.
    const json v = f ? f->write(levels) : json();
    return v.is_boolean() && v.get<bool>();
}

void callOnFirst(World& w, std::string_view className, std::string_view method) {
    if (Component* c = find(w, className)) callMethod(c->object(), std::string(className), std::string(method), {});
}

}  // namespace hh::game::byname
