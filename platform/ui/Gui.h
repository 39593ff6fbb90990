#pragma once
// The immediate-mode label pass. Components draw labels from onGui(), which the world
// calls every frame after the render hook; the labels of a frame are complete at
// endFrame and stay readable until the next frame begins, when they are cleared.

#include "platform/core/Service.h"
#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

namespace hh {

struct GuiStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 14;
    Color textColor = colors::white;
};

struct GuiLabel {
    UiRect rect;  // screen pixels
    std::string text;
    GuiStyle style;
};

class Gui : public Service {
public:
    static Gui& of(World& w);  // the world's label pass, made on first use

    // In the current world (logged and skipped when there is none).
    static void label(const UiRect& rect, std::string text, const GuiStyle& style = {});
    static int screenWidth();   // pixels of the current world's screen
    static int screenHeight();

    void addLabel(const UiRect& rect, std::string text, const GuiStyle& style = {});
    const std::vector<GuiLabel>& labels() const { return labels_; }  // this frame's, in drawing order

    void beginFrame(World&) override { labels_.clear(); }

private:
    std::vector<GuiLabel> labels_;
};

}  // namespace hh
