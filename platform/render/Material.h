#pragma once
// Surface looks: a base colour, an optional procedural texture made at load, how shiny
// the surface is and whether it glows. Materials are assets (materials/<name>.json,
// the fields below as JSON: {"color": "#c89a5a", "texture": "Wood", "patternColor":
// "#8a5a2b", "tiling": 2}); a renderer without one draws in its own inline colour.
// Skins and switches change looks by pointing renderers at another material.

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hh {

enum class TextureKind { None, Wood, Tiles, Wallpaper, Carpet, Paint, Fabric };

// RGBA8 pixels, rows from the bottom (uv 0,0 first), tiling seamlessly.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Color pixel(int x, int y) const;  // wraps x and y
};

struct Material {
    Color color = colors::white;          // base colour; with a texture, its main colour
    TextureKind texture = TextureKind::None;
    Color patternColor{0.5f, 0.5f, 0.5f, 1};  // second colour of a texture: grain, grout, stripes, fleck, mottle, weft
    float tiling = 1;                     // repeats per uv unit (primitive uvs are in metres)
    float smoothness = 0.2f;              // 0 matte .. 1 glossy highlight
    Color emission = colors::black;       // light of its own, added unlit (lamp shades, screens)

    // The texture's pixels for textured kinds, made on first use: runs that draw nothing
    // never pay for them.
    const std::shared_ptr<const TextureImage>& image() const;
    void prepare();  // the next image() is made from the texture fields as they are then
    bool transparent() const { return color.a < 0.999f; }
    static Material solid(const Color& c);

private:
    mutable std::shared_ptr<const TextureImage> image_;
    mutable bool made_ = false;
};

// A seamless procedural texture of the given kind (size×size pixels), the same for the
// same arguments. TextureKind::None gives a single pixel of the base colour.
TextureImage makeTexture(TextureKind kind, const Color& base, const Color& pattern, int size = 128);

// Starts reading every material of materials/ on a few threads (Assets::readAhead).
void readAheadMaterials(Assets& assets, int threads);

}  // namespace hh
