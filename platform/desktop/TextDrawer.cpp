/*
 * Lays rich text out as positioned pieces and draws each as a tinted textured rectangle. Runs are
 * split into tokens, gathered into lines by layout and handed to draw, which fetches a white
 * texture per text and size from a shared cache, rendering it on first use. Fonts are opened on
 * demand, one per pixel size, and kept until destruction. The frame counter stamps each texture
 * when it is used, so endFrame has to run once a frame for old ones to be dropped. Drawing,
 * endFrame and destruction call GL and need its context current.
 */
#include "platform/desktop/TextDrawer.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {

constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 300;
// Counted in endFrame calls: about two seconds at 60 frames a second.
constexpr long kKeepFrames = 120;

struct Token {
    std::string text;
    int run = 0;
    bool space = false;
    bool newline = false;
};

// Splits at line breaks and wherever spaces meet other characters: "Go  on\n" gives "Go", two
// spaces as one token, "on" and a newline token. No token spans two runs, so each has a single
// size and colour.
std::vector<Token> tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> out;
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const std::string& s = runs[static_cast<std::size_t>(r)].text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                out.push_back({"", r, false, true});
                ++i;
                continue;
            }
            bool space = s[i] == ' ';
            std::size_t j = i;
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
            out.push_back({s.substr(i, j - i), r, space, false});
            i = j;
        }
    }
    return out;
}

// Size 14 at scale 1.5 gives 21 pixels; at scale 0.1 it rounds to 1 and is raised to 4.
int pixelsOf(int fontSize, float scale) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)), kMinPixels, kMaxPixels);
}

}  // namespace

TextDrawer::TextDrawer() {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            logError("ui", "text: {}", TTF_GetError());
            return;
        }
        // Only the instance that started SDL_ttf shuts it down again in the destructor.
        ownsTtf_ = true;
    }
    // Opening one size is the test that the font file is usable; that font stays in the cache.
    ready_ = font(16) != nullptr;
}

TextDrawer::~TextDrawer() {
    for (auto& [k, c] : cache_) glDeleteTextures(1, &c.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ownsTtf_) TTF_Quit();
}

TTF_Font* TextDrawer::font(int pixels) {
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(kDefaultFont, pixels);
    if (!f) logError("ui", "text: cannot open {}: {}", kDefaultFont, TTF_GetError());
    // A failed open is stored as null too, so a missing font is logged once per size and not tried
    // again for each text.
    fonts_[pixels] = f;
    return f;
}

// The height is the font's line spacing, not the height of the letters, so empty text measures
// zero wide but a full line high. Layout relies on that for blank lines.
Vec2 TextDrawer::measure(std::string_view text, int pixels) {
    TTF_Font* f = font(pixels);
    if (!f) return {0, 0};
    int w = 0, h = TTF_FontLineSkip(f);
    if (!text.empty()) TTF_SizeUTF8(f, std::string(text).c_str(), &w, nullptr);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::vector<TextDrawer::Piece> TextDrawer::layout(const std::vector<TextRun>& runs, const UiRect& rect, float scale,
                                                  TextAnchor align, bool wrap) {
    struct Line {
        std::vector<Piece> pieces;
        float width = 0, height = 0;
    };
    std::vector<Line> lines(1);
    auto tokens = tokenize(runs);
    int basePixels = runs.empty() ? pixelsOf(14, scale) : pixelsOf(runs.front().fontSize, scale);
    auto closeLine = [&] {
        Line& l = lines.back();
        // Spaces at the end of a wrapped line take no room.
        while (!l.pieces.empty() && l.pieces.back().text.find_first_not_of(' ') == std::string::npos) {
            l.width -= l.pieces.back().size.x;
            l.pieces.pop_back();
        }
        if (l.height == 0) l.height = measure("", basePixels).y;
        lines.emplace_back();
    };
    for (auto& t : tokens) {
        const TextRun& run = runs[static_cast<std::size_t>(t.run)];
        int px = pixelsOf(run.fontSize, scale);
        if (t.newline) {
            // A blank line takes the font size of the run that holds its line break, not that of
            // the first run.
            if (lines.back().height == 0) lines.back().height = measure("", px).y;
            closeLine();
            continue;
        }
        Line* line = &lines.back();
        // With wrapping on, this also drops spaces that follow an explicit line break.
        if (t.space && line->pieces.empty() && lines.size() > 1 && wrap) continue;  // no leading space after a wrap
        Vec2 size = measure(t.text, px);
        // The half pixel absorbs rounding: in a 100 pixel rectangle, a line of 80 takes a word of
        // 20.4 but not one of 21. A word wider than the rectangle is not broken; it gets a line of
        // its own and sticks out.
        if (wrap && !t.space && !line->pieces.empty() && line->width + size.x > rect.width + 0.5f) {
            closeLine();
            // closeLine appends to the vector, which may move its elements, so the pointer has to
            // be fetched again.
            line = &lines.back();
        }
        // Neighbouring tokens of the same run become one piece.
        if (!line->pieces.empty() && line->pieces.back().pixels == px && line->pieces.back().color == run.color) {
            Piece& last = line->pieces.back();
            last.text += t.text;
            // The joined text is measured as a whole, since kerning can make it differ from the
            // sum of its parts; the line grows by the difference.
            float w = measure(last.text, px).x;
            line->width += w - last.size.x;
            last.size.x = w;
        } else {
            line->pieces.push_back({t.text, px, run.color, {0, 0}, size});
            line->width += size.x;
        }
        line->height = std::max(line->height, size.y);
    }
    // A final line break adds no empty line: "a\n" is one line, "a\n\n" is two.
    if (lines.back().pieces.empty() && lines.size() > 1) lines.pop_back();
    if (lines.back().height == 0) lines.back().height = measure("", basePixels).y;

    float total = 0;
    for (auto& l : lines) total += l.height;
    int a = static_cast<int>(align);
    // Relies on the anchors being numbered row by row from the top left, three to a row: 5 gives
    // column 2 and row 1, the right edge at middle height.
    int column = a % 3, row = a / 3;
    float y = rect.y + (row == 0 ? 0 : row == 1 ? (rect.height - total) * 0.5f : rect.height - total);
    std::vector<Piece> out;
    for (auto& l : lines) {
        float x = rect.x + (column == 0 ? 0 : column == 1 ? (rect.width - l.width) * 0.5f : rect.width - l.width);
        for (auto& p : l.pieces) {
            // Pieces of a smaller size sit on the line's baseline region, bottom-aligned.
            p.at = {std::round(x), std::round(y + l.height - p.size.y)};
            x += p.size.x;
            // Pieces of spaces only are not drawn, but x has already moved past them.
            if (p.text.find_first_not_of(' ') != std::string::npos) out.push_back(p);
        }
        y += l.height;
    }
    return out;
}

// Colour is not part of the key because the text is rendered in white, so one texture serves every
// tint. The returned pointer refers into the map: further insertions leave it valid, but endFrame
// may erase the entry.
const TextDrawer::Cached* TextDrawer::texture(const std::string& text, int pixels) {
    auto key = std::make_pair(text, pixels);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixels);
    if (!f || text.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        logWarn("ui", "text: cannot render '{}': {}", text, TTF_GetError());
        return nullptr;
    }
    // RGBA32 is R, G, B, A in memory on any byte order, as GL reads RGBA bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    std::vector<unsigned char> pixelsOut(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    // Copied row by row because a surface's pitch can be larger than width times 4, while the
    // upload buffer is tightly packed.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                    pixelsOut.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4);
    Cached c;
    c.width = rgba->w;
    c.height = rgba->h;
    c.lastUsed = frame_;
    c.texture = gl::uploadTexture(rgba->w, rgba->h, pixelsOut.data(), false, false);
    SDL_FreeSurface(rgba);
    return &(cache_[key] = c);
}

void TextDrawer::draw(Painter& p, const std::vector<Piece>& pieces, float angle, Vec2 pivot, const Color& outline) {
    if (outline.a > 0) {
        constexpr float kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        // All outlines are drawn before any fill, so the border of one piece cannot cover the
        // letters of its neighbour.
        for (auto& piece : pieces) {
            const Cached* c = texture(piece.text, piece.pixels);
            if (!c) continue;
            // Font size 32 gives a border of 2 pixels; small sizes keep at least 1.
            const float w = std::max(1.0f, std::round(static_cast<float>(piece.pixels) / 16.0f));
            // Multiplying the alphas makes the border fade along with its text.
            const Color ink{outline.r, outline.g, outline.b, outline.a * piece.color.a};
            for (const auto& d : kAround)
                p.rect(piece.at.x + d[0] * w, piece.at.y + d[1] * w, static_cast<float>(c->width),
                       static_cast<float>(c->height), ink, c->texture, {0, 0}, {1, 1}, angle, pivot);
        }
    }
    for (auto& piece : pieces) {
        const Cached* c = texture(piece.text, piece.pixels);
        if (!c) continue;
        p.rect(piece.at.x, piece.at.y, static_cast<float>(c->width), static_cast<float>(c->height), piece.color,
               c->texture, {0, 0}, {1, 1}, angle, pivot);
    }
}

void TextDrawer::drawText(Painter& p, std::string_view text, int pixels, const Color& c, const UiRect& rect,
                          TextAnchor align, bool wrap, const Color& outline) {
    // The scale is 1 here, so the size passed in already counts screen pixels.
    std::vector<TextRun> runs{{std::string(text), c, pixels}};
    draw(p, layout(runs, rect, 1.0f, align, wrap), 0, {0, 0}, outline);
}

void TextDrawer::endFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A texture last used in frame 10 goes when the counter reaches 131, the first difference
        // above 120.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hh
