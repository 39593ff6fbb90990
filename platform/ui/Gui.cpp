/*
 * Gathers text labels for each world: the static calls look up the current world, fetch or create
 * its Gui service and append to that frame's list.
 */
#include "platform/ui/Gui.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace hh {

Gui& Gui::of(World& w) {
    if (auto* g = w.service<Gui>()) return *g;
    return w.provide(std::make_unique<Gui>());
}

void Gui::label(const UiRect& rect, std::string text, const GuiStyle& style) {
    World* w = World::currentOrNull();
    if (!w) {
        logError("ui", "label '{}' drawn without a world", text);
        return;
    }
    // The text is moved only here, after the branch that still needs it for the log.
    of(*w).addLabel(rect, std::move(text), style);
}

// Gives 0 without a current world; the cast drops any fraction of a pixel.
int Gui::screenWidth() {
    World* w = World::currentOrNull();
    return w ? static_cast<int>(UiSystem::of(*w).screenSize().x) : 0;
}

int Gui::screenHeight() {
    World* w = World::currentOrNull();
    return w ? static_cast<int>(UiSystem::of(*w).screenSize().y) : 0;
}

void Gui::addLabel(const UiRect& rect, std::string text, const GuiStyle& style) {
    labels_.push_back(GuiLabel{rect, std::move(text), style});
}

}  // namespace hh
