#include "game/flow/HintHub.h"

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"

namespace hh::game {
namespace {

// Whether the scene's level manager is running a level. The level manager is reached
// through the registry by its class and field names ("LevelsManager", "IsLevel"), so
// that the hint panel works whether or not the scene has one: the first live manager
// counts, as its own instance rule has it.
bool levelRunning(World& world) {
    for (Object* o : world.allObjects(true))
        for (const auto& c : o->components()) {
            const ClassInfo* info = c->classInfo();
            if (!info || info->name != "LevelsManager") continue;
            const FieldInfo* f = info->field("IsLevel");
            if (!f) return false;
            const json v = f->write(c.get());
            return v.is_boolean() && v.get<bool>();
        }
    return false;
}

}  // namespace

void HintHub::onEnable() {
    if (!HintText) return logWarn("flow", "HintHub '{}' has no HintText", object().path());
    std::string_view hint = defaultHint;
    if (levelRunning(world())) {
        const int level = Store::of(world()).getInt(keys::repoLevels);
        if (level >= 0 && level < static_cast<int>(Hints.size()))
            hint = Hints[static_cast<std::size_t>(level)];
        else
            logWarn("flow", "HintHub '{}': no hint for level {} ({} hints); showing the default hint", object().path(),
                    level, Hints.size());
    }
    HintText->text = std::string(hint);
}

HH_REGISTER_COMPONENT(HintHub) { c.field("Hints", &HintHub::Hints).field("HintText", &HintHub::HintText); }

}  // namespace hh::game
