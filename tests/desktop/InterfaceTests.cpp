// The interface drawn over the scene and used with the mouse: canvases, images with
// their fills, buttons with their looks, texts with rich-text colours, labels and the
// toast line.

#include "platform/core/Registry.h"
#include "platform/desktop/SdlClipboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ToastLine.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/TestSupport.h"

#include <SDL2/SDL.h>

namespace hh::test {
namespace {

// Each test opens a small scene built from JSON text, feeds it SDL mouse events or changes a
// component, then checks component state or the pixels of a captured frame. canvasScene wraps a
// test's elements in a camera, a click target and a canvas, so positions can be worked out in
// window pixels. mouse and click only queue events; they take effect once frames or shot has run
// the client, so a test must do one of these before it looks at the result. Button clicks arrive
// at the hit counter through the scene's event list, and the label component draws from its GUI
// callback.
class Tally : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
};
// The string is the name that the onClick entry in kButton looks up, so the two must stay the
// same.
HH_REGISTER_COMPONENT(Tally) { c.method("Hit", &Tally::Hit); }

class Labeller : public Component {
public:
    // The rectangle is left, top, width, height: it covers x 10..210, y 10..50, the area in which
    // the label test counts white pixels.
    void onGui() override {
        GuiStyle s;
        s.fontSize = 30;
        s.textColor = colors::white;
        Gui::label({10, 10, 200, 40}, "WWW", s);
    }
};
HH_REGISTER_COMPONENT(Labeller) {}

// A canvas of one layout unit per pixel on a 320x240 window over a blue background;
// the elements are spliced in.
std::string canvasScene(const std::string& elements, const std::string& extra = "") {
    // The extra objects land between two array entries, so they must end with their own comma; the
    // elements close their array and must not. Empty elements leave a valid empty list of
    // children.
    return R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#0000ff"}]},
        {"name": "Target", "components": [{"type": "Tally"}]},)" +
           extra + R"(
        {"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}],
         "children": [)" +
           elements + "]}]}";
}

// A 100x40 button in the middle of the screen (x 110..210, y 100..140).
const char* kButton = R"({"name": "Button", "components": [
    {"type": "RectTransform", "sizeDelta": [100, 40]},
    {"type": "Image", "color": "#ffffff"},
    {"type": "Button", "onClick": [{"target": "Target", "method": "Hit"}]}]})";

// SDL_Event is a union, so the type decides which member may be filled. Every type but
// SDL_MOUSEMOTION is filled in as a left button event.
void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        // The ID comes from the window whose GL context is current, so the scene has to be opened
        // before any event is made.
        e.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Press and release are queued together, so a single frame must be able to take both and still
// count a click.
void click(int x, int y) {
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEBUTTONUP, x, y);
}

TEST_F(DesktopTest, AMouseClickOnAButtonRunsItsEventListOnce) {
    open(canvasScene(kButton));
    frames(1);
    Tally* tally = obj("Target").getComponent<Tally>();
    click(160, 120);
    // Extra frames would show a click that was counted again in later frames.
    frames(3);
    EXPECT_EQ(tally->hits, 1);
    click(20, 20);  // beside it
    frames(1);
    EXPECT_EQ(tally->hits, 1);
    obj("Canvas/Button").getComponent<Button>()->interactable = false;
    click(160, 120);
    frames(1);
    EXPECT_EQ(tally->hits, 1);
}

TEST_F(DesktopTest, AButtonLooksPressedWhileHeldAndFadedWhenDisabled) {
    open(canvasScene(kButton));
    Color normal = shot().pixel(160, 120);
    mouse(SDL_MOUSEBUTTONDOWN, 160, 120);
    // Captured between press and release, so the button is still held in this picture.
    Color pressed = shot().pixel(160, 120);
    mouse(SDL_MOUSEBUTTONUP, 160, 120);
    // Lets the release be handled first, so that the disabled look is not mixed with the held one.
    frames(1);
    obj("Canvas/Button").getComponent<Button>()->interactable = false;
    Color disabled = shot().pixel(160, 120);
    EXPECT_TRUE(near(normal, colors::white));
    EXPECT_TRUE(near(pressed, {0.78f, 0.78f, 0.78f, 1}, 0.03f));
    // Half transparent over the blue background.
    EXPECT_GT(disabled.b, disabled.r + 0.2f);
    // The blue background has no red, so this rules out a button that is not drawn at all. Plain
    // white at half opacity over it would give red 0.5 and blue 1.
    EXPECT_GT(disabled.r, 0.25f);
}

// Held, a button is drawn a little smaller about its centre: its edge shows the background.
TEST_F(DesktopTest, AHeldButtonIsDrawnPushedIn) {
    open(canvasScene(kButton));
    // This pixel lies just inside the left edge at x 110. Its middle is 48.5 pixels from the
    // centre at 160, out of a half width of 50, so a scale below 0.97 uncovers it.
    const Color edge = shot().pixel(111, 120);
    mouse(SDL_MOUSEBUTTONDOWN, 160, 120);
    const Color heldEdge = shot().pixel(111, 120);
    // The centre tells a shrunken button from one that has vanished.
    const Color heldCentre = shot().pixel(160, 120);
    mouse(SDL_MOUSEBUTTONUP, 160, 120);
    EXPECT_TRUE(near(edge, colors::white));
    EXPECT_TRUE(near(heldEdge, {0, 0, 1, 1}, 0.05f));
    EXPECT_TRUE(near(heldCentre, {0.78f, 0.78f, 0.78f, 1}, 0.03f));
}

// The scene plays no part in the check; it is opened first because SDL's clipboard needs the video
// subsystem running. The line break in the text must survive the round trip.
TEST_F(DesktopTest, TheWindowSystemClipboardKeepsCopiedText) {
    open(canvasScene(kButton));
    SdlClipboard clipboard;
    ASSERT_TRUE(clipboard.setText("Check it out\nhttps://store.hushhouse.example/app/hush-house"));
    EXPECT_EQ(clipboard.text(), "Check it out\nhttps://store.hushhouse.example/app/hush-house");
}

TEST_F(DesktopTest, DraggingASliderSetsItsValue) {
    open(canvasScene(R"({"name": "Slider", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 20]},
        {"type": "Image", "color": "#808080"},
        {"type": "Slider", "minValue": 0, "maxValue": 10}]})"));
    frames(1);
    // x 60..260 on screen.
    mouse(SDL_MOUSEBUTTONDOWN, 80, 120);
    // The end of the drag decides the value: (210 - 60) / 200 = 0.75 of the range 0..10, so 7.5.
    // The press at x 80 alone would give 1. One pixel is worth 0.05, so the tolerance allows four
    // pixels.
    mouse(SDL_MOUSEMOTION, 210, 120);
    mouse(SDL_MOUSEBUTTONUP, 210, 120);
    frames(1);
    EXPECT_NEAR(obj("Canvas/Slider").getComponent<Slider>()->value(), 7.5f, 0.2f);
}

TEST_F(DesktopTest, RichTextColoursItsRuns) {
    open(canvasScene(R"({"name": "Panel", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 60]}, {"type": "Image", "color": "#ffffff"}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "<color=red>MMMM</color> MMMM", "fontSize": 40, "color": "#000000",
         "alignment": "MiddleLeft"}]}]})"));
    FrameImage img = shot();
    // The panel spans x 10..310, y 90..150; the red run comes first.
    int redLeft = countPixels(img, 10, 90, 160, 150, reddish);
    // The counted areas leave x 160..170 out, so the exact place where the red run ends does not
    // matter. No red here means that the closing tag ended the colour.
    int redRight = countPixels(img, 170, 90, 310, 150, reddish);
    int darkRight = countPixels(img, 170, 90, 310, 150, [](const Color& c) { return brightness(c) < 0.2f; });
    EXPECT_GT(redLeft, 150);
    EXPECT_EQ(redRight, 0);
    EXPECT_GT(darkRight, 150);
    // The strip above the panel must stay free of red, or the text has left its rectangle.
    EXPECT_EQ(countPixels(img, 0, 0, 320, 85, reddish), 0);
}

TEST_F(DesktopTest, FilledImagesShowTheirFillAmount) {
    open(canvasScene(R"({"name": "Bar", "components": [
        {"type": "RectTransform", "anchoredPosition": [-80, 0], "sizeDelta": [100, 100]},
        {"type": "Image", "color": "#00ff00", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
      {"name": "Dial", "components": [
        {"type": "RectTransform", "anchoredPosition": [80, 0], "sizeDelta": [100, 100]},
        {"type": "Image", "color": "#00ff00", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25}]})"));
    FrameImage img = shot();
    // img is captured by reference, so after it is assigned a new picture the same lambda reads
    // that one.
    auto green = [&](int x, int y) { return near(img.pixel(x, y), colors::green); };
    // The bar spans x 30..130: only its left half shows.
    EXPECT_TRUE(green(50, 120));
    EXPECT_FALSE(green(110, 120));
    // The dial (x 190..290, y 70..170) sweeps clockwise from the top: a quarter is the
    // upper right.
    EXPECT_TRUE(green(265, 95));
    EXPECT_FALSE(green(215, 95));
    EXPECT_FALSE(green(265, 145));
    // Three quarters is 270 degrees clockwise from the top: the lower right is now filled and only
    // the upper left stays open.
    obj("Canvas/Dial").getComponent<Image>()->setFillAmount(0.75f);
    img = shot();
    EXPECT_TRUE(green(265, 145));
    EXPECT_FALSE(green(215, 95));
}

TEST_F(DesktopTest, HigherSortingOrdersDrawOnTop) {
    // Front is spliced in before Canvas, so its place in the scene does not put it last; its
    // sorting order has to lift it.
    open(canvasScene(kButton, R"({"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5, "scaleMode": "ConstantPixelSize"}],
        "children": [{"name": "Cover", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image", "color": "#ff0000"}]}]},)"));
    FrameImage img = shot();
    EXPECT_TRUE(near(img.pixel(160, 120), colors::red));
    // The cover spans x 140..180, so at x 120 the button beneath still shows.
    EXPECT_TRUE(near(img.pixel(120, 120), colors::white));
}

TEST_F(DesktopTest, LabelsAndTheToastLineAreDrawn) {
    open(canvasScene("", R"({"name": "Labels", "components": [{"type": "Labeller"}]},)"));
    // The scene has no object for the toast; the line is reached through the world alone.
    ToastLine::of(*world).show("Saved!");
    FrameImage img = shot();
    auto white = [](const Color& c) { return brightness(c) > 0.85f; };
    EXPECT_GT(countPixels(img, 10, 10, 210, 50, white), 80);
    // The toast is a dark band with white text in the lower part of the screen.
    EXPECT_GT(countPixels(img, 100, 140, 220, 240, white), 20);
    EXPECT_GT(countPixels(img, 100, 140, 220, 240, [](const Color& c) { return brightness(c) < 0.2f; }), 200);
}

TEST_F(DesktopTest, SpritesDrawTheirPictureOrTheirName) {
    // An assets root of its own with one red picture.
    auto root = makeTempDir("sprites");
    FrameImage red{4, 4, std::vector<std::uint8_t>(64, 0)};
    // Sets the first and fourth byte of each of the 16 RGBA pixels, red and alpha; green and blue
    // keep their zeros, which gives opaque red.
    for (int i = 0; i < 16; ++i) red.rgba[static_cast<std::size_t>(i * 4)] = red.rgba[static_cast<std::size_t>(i * 4 + 3)] = 255;
    ASSERT_TRUE(red.writePng(root / "sprites" / "stop.png"));
    // The world has to be replaced before open, which loads the scene into it; the sprite name
    // "stop" is then looked up under this root.
    world = std::make_unique<World>(WorldConfig{root});
    open(canvasScene(R"({"name": "Icon", "components": [
        {"type": "RectTransform", "anchoredPosition": [-80, 0], "sizeDelta": [80, 80]}, {"type": "Image", "sprite": "stop"}]},
      {"name": "Unknown", "components": [
        {"type": "RectTransform", "anchoredPosition": [80, 0], "sizeDelta": [120, 60]}, {"type": "Image", "sprite": "crouch"}]})"));
    FrameImage img = shot();
    EXPECT_TRUE(reddish(img.pixel(80, 120)));
    // The white rectangle of the unknown sprite carries its name in dark writing.
    EXPECT_TRUE(near(img.pixel(185, 95), colors::white));
    // The rectangle spans x 180..300, y 90..150. This root holds no picture called "crouch", so
    // the dark pixels can only come from the written name.
    EXPECT_GT(countPixels(img, 180, 90, 300, 150, [](const Color& c) { return brightness(c) < 0.3f; }), 30);
}

}  // namespace
}  // namespace hh::test
