#pragma once
// The interface of a world as a whole: its screen size, its canvases in drawing order,
// what to draw, and the pointer. The desktop client draws drawList() and feeds the
// pointer in; tests and the scenario runner click through it directly.
//
// Pointer hits go to the topmost element that covers the pointer: canvases with a
// higher sortingOrder first, then within a canvas later siblings and children before
// earlier ones. Images and selectables cover the pointer (texts only when marked as
// raycast targets). The hit is the selectable on that element or its nearest parent
// when that selectable is usable; anything else (a panel, a disabled button) takes the
// hit and nothing happens.

#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <vector>

namespace hh {

class Canvas;
class Image;
class Selectable;
class Text;

// One thing to draw, back to front. Exactly one of image and text is set.
struct UiDrawItem {
    const Canvas* canvas = nullptr;
    const Object* object = nullptr;
    UiPlacement placement;  // rectangle, pivot and angle on screen
    const Image* image = nullptr;
    const Text* text = nullptr;
    // The image's or text's colour, tinted by the look (normal, pressed, disabled) of the
    // nearest selectable on its object or above it, so a button's icon and label press
    // and fade with it.
    Color color;
    bool pressed = false;  // that selectable is held down: hosts draw the element pushed in
};

class UiSystem : public Service {
public:
    explicit UiSystem(World& world) : world_(world) {}

    static UiSystem& of(World& w);  // the world's interface, made on first use

    // The screen the host shows (pixels); 1920x1080 until a host sets it.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(const Vec2& size);

    std::vector<Canvas*> canvases() const;  // active outermost canvases, back to front
    std::vector<UiDrawItem> drawList(const Vec2& screenSize) const;

    // The usable selectable under the pointer, or null.
    Selectable* hitTest(const Vec2& pointer, const Vec2& screenSize) const;
    // Clicks at once: a button runs its event list, a slider takes the pointer's value.
    Selectable* click(const Vec2& pointer, const Vec2& screenSize);

    // A press and release: the selectable under the press looks pressed until the
    // release; a button is clicked when the release is over it too; a slider follows
    // the pointer while held.
    Selectable* pointerDown(const Vec2& pointer, const Vec2& screenSize);
    void pointerMove(const Vec2& pointer, const Vec2& screenSize);
    Selectable* pointerUp(const Vec2& pointer, const Vec2& screenSize);  // the button clicked, or null

    // True while a panel that takes clicks is up: an element covering the screen's
    // centre (where the view aims) is, or holds, a usable selectable. The pause and fail
    // panels and the offers do; the play controls along the edges, an aiming dot and an
    // overlay without buttons do not. Hosts with a locked pointer free it while this holds.
    bool panelTakesPointer(const Vec2& screenSize) const;

    // Told of every click and pointer press, move and release before it is handled
    // (kind: 0 down, 1 move, 2 up, 3 click): how a recording keeps them.
    std::function<void(int kind, const Vec2& pointer, const Vec2& screenSize)> pointerWatch;

private:
    World& world_;
    Vec2 screenSize_{1920, 1080};
    Ref<Selectable> pressed_;
};

}  // namespace hh
