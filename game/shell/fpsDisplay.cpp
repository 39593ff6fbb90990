/*
 * update folds each frame's duration into a running average, and onGui prints that average as a
 * white label, with sizes taken from the screen's height.
 */
#include "game/shell/fpsDisplay.h"

#include "platform/core/Application.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Gui.h"

#include <cstdio>

namespace hh::game {

void fpsDisplay::update() {
    // Moves a tenth of the way to the newest frame time: from 0, frames of 0.02 s give 0.002, then
    // 0.0038, so the reading climbs over the first frames.
    deltaTime += (time().unscaledDeltaTime() - deltaTime) * 0.1f;
    Application::of(world()).setTargetFrameRate(300);
}

std::string fpsDisplay::label() const {
    const double ms = static_cast<double>(deltaTime) * 1000;
    // Before the first update the average is 0, and this shows 0 fps instead of dividing by it.
    const double fps = deltaTime > 0 ? 1.0 / static_cast<double>(deltaTime) : 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", ms, fps);
    return text;
}

int fpsDisplay::fontSize(int screenHeight) { return screenHeight * 2 / 20; }

int fpsDisplay::labelHeight(int screenHeight) { return screenHeight * 2 / 100; }

void fpsDisplay::onGui() {
    const int w = Gui::screenWidth(), h = Gui::screenHeight();
    GuiStyle style;
    style.alignment = TextAnchor::UpperLeft;
    style.fontSize = fontSize(h);
    style.textColor = Color{1, 1, 1, 1};
    Gui::of(world()).addLabel(UiRect{0, 0, static_cast<float>(w), static_cast<float>(labelHeight(h))}, label(), style);
}

HH_REGISTER_COMPONENT(fpsDisplay) { c.field("deltaTime", &fpsDisplay::deltaTime); }

}  // namespace hh::game
