/*
 * Loads materials from JSON and paints their procedural textures. The loader registered with
 * Assets parses a file, checks its values and returns a Material without pixels; image() later
 * calls makeTexture() once and keeps the result until prepare() drops it. makeTexture() asks one
 * texel function per pixel, and these draw all their variation from hash() with fixed seeds, so
 * equal arguments give equal pixels.
 */
#include "platform/render/Material.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace hh {

HH_REGISTER_ENUM(TextureKind, {"None", TextureKind::None}, {"Wood", TextureKind::Wood}, {"Tiles", TextureKind::Tiles},
                 {"Wallpaper", TextureKind::Wallpaper}, {"Carpet", TextureKind::Carpet}, {"Paint", TextureKind::Paint},
                 {"Fabric", TextureKind::Fabric});

HH_REGISTER_STRUCT(Material) {
    c.field("color", &Material::color)
        .field("texture", &Material::texture)
        .field("patternColor", &Material::patternColor)
        .field("tiling", &Material::tiling)
        .field("smoothness", &Material::smoothness)
        .field("emission", &Material::emission);
}

namespace {

// Collects the errors of one material file; materials hold no object references.
class MaterialContext : public LoadContext {
public:
    explicit MaterialContext(Assets& a) : assets_(a) {}
    void error(const std::string& pointer, const std::string& message) override {
        // Only the first error is kept, and an empty pointer, meaning the whole document, is shown
        // as "/".
        if (errors.empty()) errors = (pointer.empty() ? "/" : pointer) + ": " + message;
    }
    void deferObject(const std::string& pointer, const std::string&, std::function<void(Object&)>) override {
        error(pointer, "a material cannot refer to objects");
    }
    Assets* assets() override { return &assets_; }
    std::string errors;

private:
    Assets& assets_;
};

// The variable exists only so that its initialiser registers the loader during static
// initialisation. Each failure fills error and returns null, so no half-read material gets out.
[[maybe_unused]] const bool kMaterialKind = Assets::registerKind<Material>(
    "material", [](Assets& assets, std::string_view name, std::string& error) -> std::shared_ptr<const void> {
        // The name comes without folder or extension: "oak" reads materials/oak.json.
        const std::string file = "materials/" + std::string(name) + ".json";
        std::string text;
        if (!assets.readText(file, text, error)) return nullptr;
        json doc;
        if (std::string why; !parseJsonText(text, doc, why)) {
            error = file + ": /: " + why;
            return nullptr;
        }
        auto m = std::make_shared<Material>();
        MaterialContext ctx(assets);
        // Field problems are gathered in ctx, so ctx.errors has to be checked before m is used.
        Codec<Material>::read(doc, *m, ctx, "");
        if (!ctx.errors.empty()) {
            error = file + ": " + ctx.errors;
            return nullptr;
        }
        // Fabric serves as the upper bound, so it has to stay the last kind in the enum, or this
        // test must change with it.
        if (int kind = static_cast<int>(m->texture); kind < 0 || kind > static_cast<int>(TextureKind::Fabric)) {
            error = file + ": /texture: no texture kind " + std::to_string(kind);
            return nullptr;
        }
        // Written as a negation so that NaN is refused along with zero and negative values.
        if (!(m->tiling > 0)) {
            error = file + ": /tiling: must be above 0";
            return nullptr;
        }
        m->smoothness = clamp01(m->smoothness);
        m->prepare();
        return m;
    });

// Unsigned arithmetic wraps on overflow by definition, so the result does not depend on the
// platform. The shifts carry high bits down into the low ones, which hash01() uses.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // 24 bits fit a float exactly, so the result lies in 0..1 and never reaches 1. woodTexel()
    // relies on this to keep its joint inside the tile.
    return static_cast<float>(hash(x, y, seed) & 0xffffffu) / static_cast<float>(0x1000000);
}

// Value noise over a lattice of period × period cells, so that it tiles.
float periodicNoise(float x, float y, int period, std::uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    float tx = x - fx, ty = y - fy;
    auto wrap = [period](float v) {
        // With period 4, lattice column 4 becomes 0 and column -1 becomes 3. The remainder of a
        // negative number is negative or zero in C++, hence the correction.
        int i = static_cast<int>(v) % period;
        return static_cast<std::uint32_t>(i < 0 ? i + period : i);
    };
    std::uint32_t x0 = wrap(fx), x1 = wrap(fx + 1), y0 = wrap(fy), y1 = wrap(fy + 1);
    // Smoothed weights have zero slope at both ends, so neighbouring cells meet without a visible
    // crease.
    float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    float a = hash01(x0, y0, seed), b = hash01(x1, y0, seed), c = hash01(x0, y1, seed), d = hash01(x1, y1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

Color mix(const Color& a, const Color& b, float t) { return Color::lerp(a, b, t); }

Color shade(const Color& c, float f) {
    return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

// Planks along u, four per tile, with a grain of stretched noise and staggered joints.
Color woodTexel(int x, int y, int n, const Color& base, const Color& grain) {
    const int planks = 4;
    const int plankHeight = n / planks;
    // At 128 pixels a plank is 32 rows high: row 32 is row 0 of plank 1 and is drawn as the dark
    // seam.
    int plank = y / plankHeight;
    int inPlank = y % plankHeight;
    if (inPlank == 0) return shade(grain, 0.6f);
    // The hash depends on the plank alone, so all rows of a plank share one joint column,
    // somewhere in 0..n-1.
    int joint = static_cast<int>(hash01(static_cast<std::uint32_t>(plank), 7, 11) * static_cast<float>(n));
    if (x == joint) return shade(grain, 0.7f);
    float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(y) / static_cast<float>(n);
    float wobble = periodicNoise(u * 4, v * 16, 16, 3 + static_cast<std::uint32_t>(plank)) * 2.5f;
    // The absolute sine repeats with every whole step, which gives 48 grain lines over the tile,
    // twelve to a plank, shifted by the wobble.
    float ring = std::fabs(std::sin((v * 48 + wobble) * 3.14159265f));
    float tone = 0.9f + 0.2f * hash01(static_cast<std::uint32_t>(plank), 1, 5);
    // The sixth power thins the lines: a ring of 0.5 mixes in only about 0.011 of the grain
    // colour, a ring of 1 the full 0.7.
    return shade(mix(base, grain, std::pow(ring, 6.0f) * 0.7f), tone);
}

// A grid of four by four tiles with grout lines; each tile a touch lighter or darker.
Color tileTexel(int x, int y, int n, const Color& base, const Color& grout) {
    const int tiles = 4;
    int cell = n / tiles;
    int gx = x % cell, gy = y % cell;
    int grout2 = std::max(1, n / 64);
    // Grout lies only on the low sides of a cell; the next cell or the next repeat closes the
    // others. At 128 pixels, columns 0 and 1 are grout and columns 2 and 3 get the bevel.
    if (gx < grout2 || gy < grout2) return grout;
    float tone = 0.95f + 0.1f * hash01(static_cast<std::uint32_t>(x / cell), static_cast<std::uint32_t>(y / cell), 17);
    // A soft bevel: the edges of each tile catch a little light.
    float edge = (gx <= grout2 + 1 || gy <= grout2 + 1) ? 1.06f : 1.0f;
    return shade(base, tone * edge);
}

// Vertical stripes, fine lines at their edges and a small diamond in each plain stripe.
Color wallpaperTexel(int x, int y, int n, const Color& base, const Color& pattern) {
    const int stripes = 8;
    int w = n / stripes;
    int s = x / w, sx = x % w;
    if (sx == 0) return mix(base, pattern, 0.8f);
    if (s % 2 == 1) return mix(base, pattern, 0.25f);
    int cx = w / 2, cy = (y % w), half = w / 2;
    // Summing the two distances makes a diamond rather than a square. At 128 pixels w is 16 and
    // the limit is 3, so sx 10 with cy 7 gives 2 + 1 and is just inside. cy repeats every w rows,
    // and so do the diamonds.
    int d = std::abs(sx - cx) + std::abs(cy - half);
    if (d <= w / 5) return mix(base, pattern, 0.6f);
    return base;
}

// Dense fibre speckle over a slow cloudy variation.
Color carpetTexel(int x, int y, int n, const Color& base, const Color& fleck) {
    float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(y) / static_cast<float>(n);
    float cloud = periodicNoise(u * 8, v * 8, 8, 23);
    float fibre = hash01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 29);
    // About one pixel in five is a strong fleck; the others take at most 0.08 from their fibre
    // value.
    float t = 0.15f * cloud + (fibre > 0.8f ? 0.45f : 0.1f * fibre);
    return shade(mix(base, fleck, t), 0.92f + 0.12f * cloud);
}

// A painted wall: the base colour with a soft, roller-wide mottle towards the second
// colour and a faint grain, so that a large wall is not one flat tone under a lamp.
Color paintTexel(int x, int y, int n, const Color& base, const Color& mottle) {
    float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(y) / static_cast<float>(n);
    // Each period equals the scale of its coordinates, so opposite edges meet. The weights add up
    // to 1 and keep cloud within 0..1.
    float cloud = periodicNoise(u * 4, v * 4, 4, 31) * 0.6f + periodicNoise(u * 16, v * 16, 16, 37) * 0.4f;
    float grain = hash01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 41);
    return shade(mix(base, mottle, 0.35f * cloud), 0.97f + 0.05f * grain);
}

// Woven cloth: warp and weft threads crossing over and under, the weft in the second
// colour, with slubs of uneven thread.
Color fabricTexel(int x, int y, int n, const Color& base, const Color& weft) {
    const int thread = std::max(2, n / 64);
    int tx = x / thread, ty = y / thread;
    // The parity of the two thread numbers makes a chequerboard, so each crossing shows the other
    // thread than its neighbours do.
    bool warpOnTop = ((tx + ty) & 1) == 0;
    int along = warpOnTop ? y % thread : x % thread;
    float edge = (along == 0 || along == thread - 1) ? 0.85f : 1.0f;
    // Hashed by the number of the thread on top, so a thread keeps its brightness, 0.92 to 1.08,
    // along its whole length.
    float slub = 0.92f + 0.16f * hash01(static_cast<std::uint32_t>(warpOnTop ? tx : ty), warpOnTop ? 1u : 2u, 43);
    return shade(warpOnTop ? base : mix(base, weft, 0.7f), edge * slub);
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Color TextureImage::pixel(int x, int y) const {
    if (width <= 0 || height <= 0) return colors::black;
    // The second remainder handles negative positions: -1 at width 128 gives -1, then 127.
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

TextureImage makeTexture(TextureKind kind, const Color& base, const Color& pattern, int size) {
    TextureImage img;
    // The minimum of 16 leaves each of the eight wallpaper stripes at least 2 pixels wide; below 8
    // pixels the stripe width would be 0 and be divided by.
    int n = kind == TextureKind::None ? 1 : std::max(16, size);
    img.width = img.height = n;
    img.rgba.resize(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Color c = base;
            switch (kind) {
                case TextureKind::None: break;
                case TextureKind::Wood: c = woodTexel(x, y, n, base, pattern); break;
                case TextureKind::Tiles: c = tileTexel(x, y, n, base, pattern); break;
                case TextureKind::Wallpaper: c = wallpaperTexel(x, y, n, base, pattern); break;
                case TextureKind::Carpet: c = carpetTexel(x, y, n, base, pattern); break;
                case TextureKind::Paint: c = paintTexel(x, y, n, base, pattern); break;
                case TextureKind::Fabric: c = fabricTexel(x, y, n, base, pattern); break;
            }
            std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * n + x) * 4)];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            // Alpha is taken from the base colour for every texel, so the pattern colour's alpha
            // has no effect.
            p[3] = toByte(base.a);
        }
    return img;
}

void Material::prepare() {
    image_.reset();
    made_ = false;
}

const std::shared_ptr<const TextureImage>& Material::image() const {
    if (!made_) {
        // made_ marks the work as done rather than a non-null image_, because untextured materials
        // keep a null image. Later changes to the colours do not show until prepare() is called.
        made_ = true;
        if (texture != TextureKind::None)
            image_ = std::make_shared<const TextureImage>(makeTexture(texture, color, patternColor));
    }
    return image_;
}

void readAheadMaterials(Assets& assets, int threads) {
    assets.readAhead<Material>(assets.namesIn("materials", ".json"), threads);
}

Material Material::solid(const Color& c) {
    Material m;
    m.color = c;
    return m;
}

}  // namespace hh
