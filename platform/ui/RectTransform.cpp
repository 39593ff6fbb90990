/*
 * Turns anchors, pivot, size and offset into screen rectangles. The core is place(), which
 * computes one element from its parent's placement; screenRect(screenSize) climbs to the outermost
 * canvas and then applies placeObject from there down to the element. Nothing is cached, so each
 * call reflects the current fields and transforms.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Registry.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hh {

UiPlacement RectTransform::place(const UiPlacement& parent) const {
    const UiRect& p = parent.rect;
    const Vec3 s = transform().localScale();
    // Horizontal values from the parent's left edge, vertical ones from its bottom edge.
    const float ax0 = anchorMin.x * p.width, ax1 = anchorMax.x * p.width;
    const float ay0 = anchorMin.y * p.height, ay1 = anchorMax.y * p.height;
    // An inset larger than the anchor span gives size 0 instead of a negative one, and a mirrored
    // scale still gives a positive size.
    const float width = std::max(0.0f, (ax1 - ax0) + sizeDelta.x * parent.unit.x) * std::abs(s.x);
    const float height = std::max(0.0f, (ay1 - ay0) + sizeDelta.y * parent.unit.y) * std::abs(s.y);
    const float pivotX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * parent.unit.x;
    const float pivotUp = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * parent.unit.y;
    // The width is already scaled, so the element grows about its pivot: with the pivot at 960 and
    // 0.5, a width going from 100 to 200 moves left from 910 to 860.
    const float left = pivotX - pivot.x * width;
    const float bottom = pivotUp - pivot.y * height;

    UiPlacement out;
    // Layout counts upwards from the parent's bottom edge, while rect.y is the top edge counted
    // downwards: parent height 1080, bottom 590 and height 100 give y = 390.
    out.rect = {p.x + left, p.y + p.height - (bottom + height), width, height};
    out.unit = {parent.unit.x * s.x, parent.unit.y * s.y};
    out.pivot = {p.x + pivotX, p.y + p.height - pivotUp};
    out.angle = parent.angle + normalizeAngle(transform().localEulerAngles().z);
    return out;
}

UiRect RectTransform::screenRect(const UiRect& parentRect, float scale) const {
    return place(UiPlacement{parentRect, {scale, scale}, parentRect.center(), 0}).rect;
}

UiRect RectTransform::screenRect(const Vec2& screenSize) const {
    std::vector<const Object*> chain;
    for (const Object* o = &object(); o; o = o->parent()) chain.push_back(o);
    int root = -1;
    // The chain runs from the element upwards and the loop does not stop early, so the outermost
    // canvas wins.
    for (int i = 0; i < static_cast<int>(chain.size()); ++i)
        if (chain[i]->getComponent<Canvas>()) root = i;

    UiPlacement p;
    int below = static_cast<int>(chain.size()) - 1;
    if (root >= 0) {
        p = chain[root]->getComponent<Canvas>()->rootPlacement(screenSize);
        // The canvas object's own RectTransform is skipped, as its placement is the whole screen.
        // If the element is that canvas, below is -1 and the loop does not run.
        below = root - 1;
    } else {
        p.rect = {0, 0, screenSize.x, screenSize.y};
        p.pivot = p.rect.center();
    }
    // Counts down because each placement needs its parent's finished first.
    for (int i = below; i >= 0; --i) p = placeObject(*chain[i], p);
    return p.rect;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

UiPlacement placeObject(const Object& o, const UiPlacement& parent) {
    if (auto* rt = o.getComponent<RectTransform>()) return rt->place(parent);
    return parent;
}

UiRect screenRectOf(const Object& o, const Vec2& screenSize) {
    for (const Object* x = &o; x; x = x->parent())
        if (auto* rt = x->getComponent<RectTransform>()) return rt->screenRect(screenSize);
    return {0, 0, screenSize.x, screenSize.y};
}

HH_REGISTER_COMPONENT(RectTransform) {
    c.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

}  // namespace hh
