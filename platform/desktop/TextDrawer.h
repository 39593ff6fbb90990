#pragma once
// Local to the desktop client: text with SDL_ttf and the system's DejaVu Sans. Rich-text
// runs are laid out word by word, wrapped to their rectangle and aligned; each piece of
// a line is rendered once in white, kept as a texture while it is in use, and tinted
// with its run's colour when drawn.

#include "platform/desktop/Painter.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiTypes.h"

#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class TextDrawer {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    TextDrawer();
    ~TextDrawer();
    TextDrawer(const TextDrawer&) = delete;
    TextDrawer& operator=(const TextDrawer&) = delete;

    bool ready() const { return ready_; }

    struct Piece {
        std::string text;
        int pixels = 0;  // font size
        Color color;
        Vec2 at;         // top left, screen pixels
        Vec2 size;
    };
    // Lays runs out inside rect: sizes are layout units, scale is pixels per unit.
    std::vector<Piece> layout(const std::vector<TextRun>& runs, const UiRect& rect, float scale, TextAnchor align,
                              bool wrap = true);
    // With an outline colour that is not transparent, each piece is first drawn in it,
    // shifted a little each way, so a border about 1/16 of the font size surrounds it.
    void draw(Painter& p, const std::vector<Piece>& pieces, float angle = 0, Vec2 pivot = {0, 0},
              const Color& outline = {0, 0, 0, 0});
    // One line or a few of plain text in one colour.
    void drawText(Painter& p, std::string_view text, int pixels, const Color& c, const UiRect& rect, TextAnchor align,
                  bool wrap = true, const Color& outline = {0, 0, 0, 0});
    Vec2 measure(std::string_view text, int pixels);

    void endFrame();  // forgets textures unused for a while

private:
    TTF_Font* font(int pixels);
    struct Cached {
        GLuint texture = 0;
        int width = 0, height = 0;
        long lastUsed = 0;
    };
    const Cached* texture(const std::string& text, int pixels);

    bool ready_ = false;
    bool ownsTtf_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, Cached> cache_;
    long frame_ = 0;
};

}  // namespace hh
