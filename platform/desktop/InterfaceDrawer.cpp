#include "platform/desktop/InterfaceDrawer.h"

#include "platform/core/World.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/TextDrawer.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ToastLine.h"
#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace hh {

SpriteCache::~SpriteCache() {
    for (auto& [name, t] : textures_)
        if (t) glDeleteTextures(1, &t);
}

GLuint SpriteCache::texture(Assets& assets, const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    GLuint t = 0;
    std::string error, bytes;
    if (assets.readText("sprites/" + name + ".png", bytes, error)) {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &w, &h, &n, 4);
        if (px) {
            t = gl::uploadTexture(w, h, px, false, true);
            stbi_image_free(px);
        } else {
            logWarn("ui", "sprite '{}': not a PNG picture", name);
        }
    } else {
        logInfo("ui", "sprite '{}' has no picture (sprites/{}.png); drawn as its name", name, name);
    }
    textures_[name] = t;
    return t;
}

namespace {

// A point on the border of the rectangle seen from its centre at an angle measured
// clockwise from straight up, in the rectangle's own 0..1 coordinates (y down).
Vec2 borderPoint(float degrees) {
    float a = glm::radians(degrees);
    Vec2 d{std::sin(a), -std::cos(a)};
    float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d * k;
}

void drawRadial(Painter& p, const Image& image, const UiPlacement& pl, const Color& c, float fill, GLuint texture) {
    const UiRect& r = pl.rect;
    // Origins go round clockwise from the top: 0 top, 1 right, 2 bottom, 3 left.
    float start = 90.0f * static_cast<float>(((image.fillOrigin % 4) + 4) % 4);
    float sweep = 360.0f * fill * (image.fillClockwise ? 1.0f : -1.0f);
    auto vertex = [&](Vec2 local) {
        Vec2 screen{r.x + local.x * r.width, r.y + local.y * r.height};
        return Painter::Vertex{turnOnScreen(screen, pl.pivot, pl.angle), {local.x, local.y}, c};
    };
    std::vector<Painter::Vertex> pts{vertex({0.5f, 0.5f}), vertex(borderPoint(start))};
    // The border is straight between the corners, so points at the corners (every 45°
    // off the middle of an edge) and at the end of the sweep trace it exactly.
    float step = 45.0f;
    for (float a = step; a < std::abs(sweep); a += step)
        pts.push_back(vertex(borderPoint(start + (sweep < 0 ? -a : a))));
    pts.push_back(vertex(borderPoint(start + sweep)));
    p.fan(pts, texture);
}

// The toast's text never shrinks below this on a small window.
constexpr int kLeastReadablePixels = 14;

// A held button and what it holds are drawn a little smaller about their centre.
UiRect pushedIn(const UiRect& r) {
    constexpr float kScale = 0.94f;
    return {r.x + r.width * (1 - kScale) / 2, r.y + r.height * (1 - kScale) / 2, r.width * kScale, r.height * kScale};
}

}  // namespace

void drawImage(Painter& p, const Image& image, const UiPlacement& pl, const Color& c, GLuint texture) {
    const UiRect& r = pl.rect;
    if (r.width <= 0 || r.height <= 0) return;
    if (image.imageType != ImageType::Filled) {
        p.rect(r.x, r.y, r.width, r.height, c, texture, {0, 0}, {1, 1}, pl.angle, pl.pivot);
        return;
    }
    float fill = image.fillAmount();
    if (fill <= 0) return;
    switch (image.fillMethod) {
        case FillMethod::Horizontal: {
            float w = r.width * fill;
            float x = image.fillOrigin == 1 ? r.x + r.width - w : r.x;
            float u0 = (x - r.x) / r.width;
            p.rect(x, r.y, w, r.height, c, texture, {u0, 0}, {u0 + fill, 1}, pl.angle, pl.pivot);
            break;
        }
        case FillMethod::Vertical: {
            float h = r.height * fill;
            // Screen y runs down: from the bottom means the lower part of the rectangle.
            float y = image.fillOrigin == 1 ? r.y : r.y + r.height - h;
            float v0 = (y - r.y) / r.height;
            p.rect(r.x, y, r.width, h, c, texture, {0, v0}, {1, v0 + fill}, pl.angle, pl.pivot);
            break;
        }
        case FillMethod::Radial360:
            if (fill >= 1)
                p.rect(r.x, r.y, r.width, r.height, c, texture, {0, 0}, {1, 1}, pl.angle, pl.pivot);
            else
                drawRadial(p, image, pl, c, fill, texture);
            break;
    }
}

void drawInterface(Painter& p, TextDrawer& text, SpriteCache& sprites, World& world, const Vec2& screen) {
    UiSystem& ui = UiSystem::of(world);
    for (UiDrawItem item : ui.drawList(screen)) {
        if (item.pressed) item.placement.rect = pushedIn(item.placement.rect);
        if (item.image) {
            const std::string& sprite = item.image->sprite;
            GLuint t = sprite.empty() ? 0 : sprites.texture(world.assets(), sprite);
            drawImage(p, *item.image, item.placement, item.color, t);
            if (!sprite.empty() && !t) {
                const UiRect& r = item.placement.rect;
                int px = std::clamp(static_cast<int>(std::min(r.height * 0.3f, r.width / (0.6f * static_cast<float>(sprite.size()) + 1))), 8, 64);
                // Dark or light writing, whichever stands out on the image's colour.
                float lum = 0.3f * item.color.r + 0.59f * item.color.g + 0.11f * item.color.b;
                Color ink = lum > 0.5f ? Color{0.1f, 0.1f, 0.1f, item.color.a} : Color{1, 1, 1, item.color.a};
                text.drawText(p, sprite, px, ink, r, TextAnchor::MiddleCenter, false);
            }
        } else if (item.text) {
            float scale = item.placement.unit.y > 0 ? item.placement.unit.y : 1.0f;
            auto pieces = text.layout(item.text->runs(), item.placement.rect, scale, item.text->alignment);
            text.draw(p, pieces, item.placement.angle, item.placement.pivot, item.text->outline);
        }
    }

    for (const GuiLabel& label : Gui::of(world).labels())
        text.drawText(p, label.text, label.style.fontSize, label.style.textColor, label.rect, label.style.alignment);

    // The toast: a dark rounded-looking band near the bottom, as phones show them.
    if (auto toast = ToastLine::of(world).current(); toast && !toast->empty()) {
        float unit = std::min(screen.x, screen.y) / 720.0f;
        int px = std::max(kLeastReadablePixels, static_cast<int>(std::lround(22 * unit)));
        Vec2 size = text.measure(*toast, px);
        float w = std::min(screen.x * 0.9f, size.x + 40 * unit), h = size.y + 20 * unit;
        float x = (screen.x - w) * 0.5f, y = screen.y - h - 90 * unit;
        p.rect(x, y, w, h, {0.15f, 0.15f, 0.15f, 0.88f});
        text.drawText(p, *toast, px, colors::white, {x, y, w, h}, TextAnchor::MiddleCenter);
    }
}

}  // namespace hh
