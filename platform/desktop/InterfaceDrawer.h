#pragma once
// Local to the desktop client: draws the interface model over the scene: the canvases'
// images and texts in drawing order, the immediate-mode labels of the frame and the
// toast line.

#include "platform/core/Math.h"
#include "platform/desktop/Gl.h"

#include <map>
#include <string>

namespace hh {

class Assets;
class Painter;
class TextDrawer;
class World;
class Image;
struct UiPlacement;

// Sprite pictures: sprites/<name>.png below the assets root, loaded on first use. A
// name without a picture draws as its plain rectangle with the name written on it, so
// that a button without its icon still says what it is.
class SpriteCache {
public:
    ~SpriteCache();
    GLuint texture(Assets& assets, const std::string& name);  // 0 when there is no picture

private:
    std::map<std::string, GLuint> textures_;
};

void drawInterface(Painter& p, TextDrawer& text, SpriteCache& sprites, World& world, const Vec2& screen);

// One image element: plain, or filled horizontally, vertically or radially.
void drawImage(Painter& p, const Image& image, const UiPlacement& placement, const Color& color, GLuint texture = 0);

}  // namespace hh
