/*
 * Turns the canvases of a world into a back-to-front draw list and resolves pointer input against
 * the same layout. Drawing and hit testing share one walk over the objects, so what is drawn last
 * is hit first. A press is remembered in pressed_ from pointerDown() to pointerUp(), and
 * pointerMove() acts on that selectable without a new hit test. Layout is worked out anew from the
 * screen size passed to each call, so a caller should pass the same size for drawing and for the
 * pointer.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace hh {

namespace {

// Visits a canvas's object and every active object below it, parents before children,
// earlier siblings before later ones: the drawing order.
template <class F>
void walk(const Object& o, const UiPlacement& p, F& f) {
    f(o, p);
    for (auto* child : o.transform().children()) {
        const Object& c = child->object();
        // Only children are tested for being active; the root is taken as given, and canvases()
        // has filtered it already. An inactive child drops its whole subtree.
        if (c.activeSelf()) walk(c, placeObject(c, p), f);
    }
}

template <class F>
void walkCanvas(const Canvas& canvas, const Vec2& screenSize, F f) {
    walk(canvas.object(), canvas.rootPlacement(screenSize), f);
}

// Looks past disabled components, so a disabled one does not hide an enabled one of the same type
// behind it.
template <class T>
T* enabledComponent(const Object& o) {
    for (auto* c : o.getComponents<T>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

bool coversPointer(const Object& o) {
    if (auto* i = enabledComponent<Image>(o); i && i->raycastTarget) return true;
    if (auto* t = enabledComponent<Text>(o); t && t->raycastTarget) return true;
    // An enabled selectable covers without an image and even when it is not usable; hitTest() asks
    // about that later.
    return enabledComponent<Selectable>(o) != nullptr;
}

// The nearest enabled selectable ends the climb even if it is not usable, so a disabled button
// never passes its hit to a usable parent.
Selectable* owningSelectable(const Object& o) {
    for (const Object* x = &o; x; x = x->parent())
        if (auto* s = enabledComponent<Selectable>(*x)) return s;
    return nullptr;
}

// Whether o or an active object below it holds a usable selectable; sets found when that
// is so for an element covering the point.
bool holdsUsable(const Object& o, const UiPlacement& p, const Vec2& point, bool& found) {
    bool usable = false;
    for (auto* s : o.getComponents<Selectable>()) usable = usable || s->usable();
    for (auto* child : o.transform().children()) {
        const Object& c = child->object();
        // The recursion stands before the assignment and is not skipped once usable is true, so a
        // covering element in a later child can still set found.
        if (c.activeSelf() && holdsUsable(c, placeObject(c, p), point, found)) usable = true;
    }
    // Tested after the children because usable depends on them: a full-screen image with one
    // button in a corner counts, though the button itself misses the point.
    if (usable && coversPointer(o) && p.rect.contains(point)) found = true;
    return usable;
}

// Alpha is multiplied too: 0.8 tinted by 0.5 gives 0.4.
Color multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

UiSystem& UiSystem::of(World& w) {
    if (auto* s = w.service<UiSystem>()) return *s;
    return w.provide(std::make_unique<UiSystem>(w));
}

void UiSystem::setScreenSize(const Vec2& size) {
    // The negated test also refuses NaN; the earlier size stays in force.
    if (!(size.x > 0 && size.y > 0)) {
        logWarn("ui", "screen size {}x{} ignored", size.x, size.y);
        return;
    }
    screenSize_ = size;
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (auto* c : world_.findObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled()) continue;
        const Object* parent = c->object().parent();
        // The search starts at the parent, so the canvas does not find itself.
        if (parent && parent->getComponentInParent<Canvas>()) continue;  // drawn with its outer canvas
        out.push_back(c);
    }
    // Stable, so canvases with equal sortingOrder keep the order in which they were found.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<UiDrawItem> UiSystem::drawList(const Vec2& screenSize) const {
    std::vector<UiDrawItem> items;
    for (Canvas* canvas : canvases()) {
        walkCanvas(*canvas, screenSize, [&](const Object& o, const UiPlacement& p) {
            const Selectable* look = nullptr;
            for (const Object* at = &o; at && !look; at = at->parent()) look = enabledComponent<Selectable>(*at);
            auto tinted = [&](const Color& c) { return look ? multiply(c, look->tint()) : c; };
            const bool pressed = look && look->state() == SelectionState::Pressed;
            // An object with both components gives two items, the image first, so that its text is
            // drawn over it.
            if (auto* image = enabledComponent<Image>(o))
                items.push_back(UiDrawItem{canvas, &o, p, image, nullptr, tinted(image->color), pressed});
            if (auto* text = enabledComponent<Text>(o))
                items.push_back(UiDrawItem{canvas, &o, p, nullptr, text, tinted(text->color), pressed});
        });
    }
    return items;
}

Selectable* UiSystem::hitTest(const Vec2& pointer, const Vec2& screenSize) const {
    auto list = canvases();
    std::vector<std::pair<const Object*, UiRect>> covers;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        covers.clear();
        walkCanvas(**it, screenSize, [&](const Object& o, const UiPlacement& p) {
            if (coversPointer(o)) covers.emplace_back(&o, p.rect);
        });
        // Read backwards, the last element drawn comes first, and the first rectangle holding the
        // pointer settles the result, null included.
        for (auto c = covers.rbegin(); c != covers.rend(); ++c) {
            if (!c->second.contains(pointer)) continue;
            Selectable* s = owningSelectable(*c->first);
            return s && s->usable() ? s : nullptr;
        }
    }
    return nullptr;
}

bool UiSystem::panelTakesPointer(const Vec2& screenSize) const {
    const Vec2 centre = screenSize * 0.5f;
    bool found = false;
    for (Canvas* canvas : canvases()) {
        holdsUsable(canvas->object(), canvas->rootPlacement(screenSize), centre, found);
        if (found) return true;
    }
    return false;
}

Selectable* UiSystem::click(const Vec2& pointer, const Vec2& screenSize) {
    if (pointerWatch) pointerWatch(3, pointer, screenSize);
    Selectable* s = hitTest(pointer, screenSize);
    // A null hit fails both casts, so a miss does nothing and null is returned.
    if (auto* b = dynamic_cast<Button*>(s)) b->Click();
    else if (auto* sl = dynamic_cast<Slider*>(s)) sl->setValueFromPointer(pointer, screenRectOf(sl->object(), screenSize));
    return s;
}

Selectable* UiSystem::pointerDown(const Vec2& pointer, const Vec2& screenSize) {
    if (pointerWatch) pointerWatch(0, pointer, screenSize);
    // A second press without a release between them would otherwise leave the first selectable
    // looking pressed.
    if (auto* old = pressed_.get()) old->setPressed(false);
    Selectable* s = hitTest(pointer, screenSize);
    pressed_.reset(s);
    if (!s) return nullptr;
    s->setPressed(true);
    if (auto* sl = dynamic_cast<Slider*>(s)) sl->setValueFromPointer(pointer, screenRectOf(sl->object(), screenSize));
    return s;
}

void UiSystem::pointerMove(const Vec2& pointer, const Vec2& screenSize) {
    if (pointerWatch) pointerWatch(1, pointer, screenSize);
    auto* sl = dynamic_cast<Slider*>(pressed_.get());
    // There is no hit test here, so a drag goes on when the pointer leaves the slider. Usability
    // is asked again because it may change during the hold.
    if (sl && sl->usable()) sl->setValueFromPointer(pointer, screenRectOf(sl->object(), screenSize));
}

Selectable* UiSystem::pointerUp(const Vec2& pointer, const Vec2& screenSize) {
    if (pointerWatch) pointerWatch(2, pointer, screenSize);
    Selectable* s = pressed_.get();
    // Forgotten before Click() runs, so code reached from the click finds no press still held.
    pressed_.reset();
    if (!s) return nullptr;
    s->setPressed(false);
    auto* b = dynamic_cast<Button*>(s);
    // The hit test is made afresh at release: a button that was covered or became unusable during
    // the hold is not clicked. Releasing a slider also returns null.
    if (!b || hitTest(pointer, screenSize) != s) return nullptr;
    b->Click();
    return b;
}

}  // namespace hh
