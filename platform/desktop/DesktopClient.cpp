/*
 * Drives a game world through an SDL window and an OpenGL frame. open() builds the window,
 * renderers, overlays, input and sound in dependency order, and the Impl destructor takes them
 * down again. frame() pumps SDL events, hands input to the world, steps it, feeds the mixer, draws
 * and swaps. Drawing goes into an offscreen target that is then copied to the window, which is why
 * capture() can read a frame back after it was shown. The public methods mostly forward to Impl;
 * quality and dynamic resolution also pass through the world's Store.
 */
#include "platform/desktop/DesktopClient.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/desktop/AiOverlay.h"
#include "platform/desktop/InterfaceDrawer.h"
#include "platform/desktop/MixerAudio.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/SdlInput.h"
#include "platform/desktop/TextDrawer.h"
#include "platform/desktop/Window.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <chrono>

namespace hh {

namespace {

// Both keys are read in open() and written when a setting changes, so renaming one loses the
// choice already stored under it.
constexpr std::string_view kQualityKey = "graphicsQuality";
constexpr std::string_view kDynamicResolutionKey = "dynamicResolution";

// Dynamic resolution keeps frames near a 60 Hz display's budget, between half and full size.
constexpr float kFrameBudget = 1.0f / 60.0f;
// The scale applies to each side, so 0.5 shades a quarter of the pixels.
constexpr float kMinScale = 0.5f;

}  // namespace

// Holds all the state behind DesktopClient. open() fills it step by step and may drop it half
// built, so the destructor has to cope with members that are still null.
struct DesktopClient::Impl {
    World& world;
    DesktopOptions options;
    // Set only when open() started SDL video itself; video that was already running is left
    // running at the end.
    bool ownsVideo = false;
    std::unique_ptr<Window> window;
    // The full-size frame that scene and interface are drawn into; it keeps the last picture for
    // capture().
    gl::Target target;
    gl::Target sceneTarget;  // the scene at a lower resolution, with dynamic resolution
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<TextDrawer> text;
    std::unique_ptr<SpriteCache> sprites;
    std::unique_ptr<SdlInput> input;
    std::unique_ptr<AdOverlay> ads;
    std::unique_ptr<AiOverlay> ai;
    MixerAudio* mixer = nullptr;  // owned by the world's audio system while set
    std::string renderer;
    // Once set it is not cleared, so frame() answers false from then on.
    bool quit = false;
    bool minimised = false;
    bool focused = true;
    bool dynamicResolution = false;
    float resolutionScale = 1;
    float frameTime = 0;  // smoothed time between drawn frames, seconds
    // The zero time point means that nothing has been drawn yet, so the first frame yields no
    // duration.
    std::chrono::steady_clock::time_point lastDraw{};

    Impl(World& w, const DesktopOptions& o) : world(w), options(o) {}

    ~Impl() {
        // The world outlives the client: its sound goes back to the silent backend.
        if (mixer) {
            if (auto* audio = world.service<AudioSystem>()) audio->setBackend(std::make_unique<SilentAudioBackend>());
            // The backend swap above gives up the mixer, so the pointer must not be used after it.
            mixer = nullptr;
        }
        // Input goes before the ads because its callbacks hold a raw pointer to the AdOverlay.
        // What was built on the window's GL context goes before the window, and SDL's subsystems
        // are shut down last.
        input.reset();
        ai.reset();
        ads.reset();
        sprites.reset();
        text.reset();
        painter.reset();
        scene.reset();
        target.release();
        sceneTarget.release();
        window.reset();
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }

    // Drawable size in pixels, at least 1 by 1, so a window reporting zero still gives usable
    // target sizes.
    Vec2 screen() const {
        int w = 0, h = 0;
        window->drawableSize(w, h);
        return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    }

    // Drawable pixels per window coordinate, taken from the widths: a 1280 wide window with 2560
    // drawable pixels gives 2. A zero width gives 1 rather than a division by zero.
    float pixelScale() const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        window->windowSize(ww, wh);
        window->drawableSize(dw, dh);
        return ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    }

    // Passes on changes only, so several events reporting the same pause reach the world once. The
    // flag also makes frame() skip stepping and drawing.
    void setPaused(bool paused) {
        if (paused == minimised) return;
        minimised = paused;
        world.sendApplicationPause(paused);
    }

    // Reports changes only, as setPaused() does. Input drops its state before the world hears that
    // focus is gone.
    void setFocus(bool f) {
        if (f == focused) return;
        focused = f;
        if (!f) input->focusLost();
        world.sendApplicationFocus(f);
    }

    void pumpEvents() {
        SDL_Event e;
        // Read once for the whole queue and again after an event of this window, so that later
        // pointer events are converted with the new size.
        Vec2 size = screen();
        float scale = pixelScale();
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                // Going to the background takes focus first and then pauses; coming back undoes
                // the two in reverse order.
                case SDL_APP_WILLENTERBACKGROUND: setFocus(false); setPaused(true); break;
                case SDL_APP_DIDENTERFOREGROUND: setPaused(false); setFocus(true); break;
                case SDL_WINDOWEVENT:
                    if (e.window.windowID != window->id()) break;
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_GAINED: setFocus(true); break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: setFocus(false); break;
                        case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED: setPaused(false); break;
                        case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                        default: break;
                    }
                    size = screen();
                    scale = pixelScale();
                    break;
                case SDL_KEYDOWN:
                    // The first press of a host key stops here and is not given to the input.
                    // Repeats of a held key fail this test, so holding it does not toggle again;
                    // they go on to input->handle() below.
                    if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                        window->toggleFullscreen();
                        break;
                    }
                    if (e.key.keysym.sym == SDLK_F10 && !e.key.repeat) {
                        // The cycle runs High, Low, Medium and back to High.
                        RenderQuality q = scene->settings().quality;
                        setQuality(q == RenderQuality::High ? RenderQuality::Low
                                                            : q == RenderQuality::Low ? RenderQuality::Medium
                                                                                      : RenderQuality::High);
                        break;
                    }
                    if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
                        ai->toggle();
                        break;
                    }
                    if (e.key.keysym.sym == SDLK_F4 && !e.key.repeat) {
                        ai->toggleFairWarning(input->touchControlsShown());
                        break;
                    }
                    input->handle(e, scale, size);
                    break;
                default: input->handle(e, scale, size); break;
            }
        }
    }

    // An unchanged quality returns before the store is touched. The settings are copied first so
    // that the other fields, such as constantColour, survive.
    void setQuality(RenderQuality q) {
        if (q == scene->settings().quality) return;
        RenderSettings s = scene->settings();
        s.quality = q;
        scene->setSettings(s);
        Store::of(world).setString(kQualityKey, renderQualityName(q));
        logInfo("render", "quality {}", renderQualityName(q));
    }

    // Restarts the measurement at full size and does not write to the store, which lets open()
    // apply a setting for one run only.
    void setDynamicResolution(bool on) {
        dynamicResolution = on;
        resolutionScale = 1;
        frameTime = 0;
    }

    // Shrinks the scene while frames run long and grows it back once they are quick.
    void adaptResolution() {
        auto now = std::chrono::steady_clock::now();
        float dt = lastDraw == std::chrono::steady_clock::time_point{} ? 0 : std::chrono::duration<float>(now - lastDraw).count();
        // Updated before the early return, so a long pause is measured once and the next frame
        // starts afresh.
        lastDraw = now;
        if (!dynamicResolution || dt <= 0 || dt > 0.5f) return;  // a stall or a pause says nothing of the drawing
        // A running average that takes the first sample whole. At 16 ms, one 26 ms frame gives 16
        // * 0.8 + 26 * 0.2 = 18 ms, still too little to shrink the scene.
        frameTime = frameTime > 0 ? frameTime * 0.8f + dt * 0.2f : dt;
        // Above about 18.3 ms the scale drops by 7 percent a frame, below 12.5 ms it grows by 3
        // percent, and in between it holds, which keeps it from swinging back and forth. Full to
        // half size takes ten slow frames, the way back 24 quick ones.
        if (frameTime > kFrameBudget * 1.1f)
            resolutionScale = std::max(kMinScale, resolutionScale * 0.93f);
        else if (frameTime < kFrameBudget * 0.75f)
            resolutionScale = std::min(1.0f, resolutionScale * 1.03f);
    }

    // Draws one frame without stepping the world or swapping the window. If the target cannot be
    // made, nothing is drawn.
    void draw() {
        Vec2 size = screen();
        int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        if (!target.ensure(w, h)) return;
        adaptResolution();
        // Truncated to whole pixels and kept at 1 or more: 1280 by 720 at 0.93 becomes 1190 by
        // 669.
        int sw = std::max(1, static_cast<int>(static_cast<float>(w) * resolutionScale));
        int sh = std::max(1, static_cast<int>(static_cast<float>(h) * resolutionScale));
        // At full scale, or when the smaller target cannot be made, the scene goes straight into
        // the full-size target.
        if (dynamicResolution && (sw < w || sh < h) && sceneTarget.ensure(sw, sh)) {
            sceneTarget.bind();
            scene->draw(world, sw, sh);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.framebuffer());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer());
            // Only the scene is stretched; the interface is drawn afterwards at full resolution
            // and stays sharp.
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            // The blit left reading and drawing bound to different framebuffers, so the target is
            // bound again before the painter starts.
            target.bind();
        } else {
            target.bind();
            scene->draw(world, w, h);
        }
        UiSystem::of(world).setScreenSize(size);
        // Later calls paint over earlier ones: interface, AI overlay, touch controls, then the ads
        // on top.
        painter->begin(w, h);
        drawInterface(*painter, *text, *sprites, world, size);
        ai->draw(*painter, *text, size, input->touchControlsShown());
        input->drawTouchControls(*painter, *text, size);
        ads->draw(*painter, *text, size);
        painter->end();
        text->endFrame();
        // Show it: the frame target to the window.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Both sides have the same size, so nearest filtering copies pixel for pixel.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

DesktopClient::DesktopClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
DesktopClient::~DesktopClient() = default;

// Each early return destroys the partly filled Impl, whose destructor undoes what was already
// started.
std::unique_ptr<DesktopClient> DesktopClient::open(World& world, const DesktopOptions& options, std::string& error) {
    auto impl = std::make_unique<Impl>(world, options);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!startVideo(error)) {
            error = "no display: " + error;
            return nullptr;
        }
        impl->ownsVideo = true;
        // Missing gamepad support is only logged; the client opens without it.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) logWarn("input", "no gamepads: {}", SDL_GetError());
    }
    WindowSettings ws{options.title, std::max(options.width, 64), std::max(options.height, 64), options.fullscreen,
                      options.hidden, options.vsync};
    impl->window = Window::open(ws, error);
    if (!impl->window) return nullptr;
    // The GL strings can be read only once the window has made a context.
    impl->renderer = fmt::format("{} on {} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
    impl->scene = std::make_unique<SceneRenderer>(impl->window->dialect());
    {
        // The player's choices, when the world keeps a store (tests and tools may not).
        Store* store = world.service<Store>();
        RenderSettings rs;
        // The run's option wins, then the stored name. Without a store, or with a name that does
        // not parse, the RenderSettings default stays.
        if (options.quality)
            rs.quality = *options.quality;
        else if (auto stored = store ? parseRenderQuality(store->getString(kQualityKey, "high")) : std::nullopt)
            rs.quality = *stored;
        impl->scene->setSettings(rs);
        bool dynamic = store && store->getInt(kDynamicResolutionKey, 0) != 0;
        impl->setDynamicResolution(options.dynamicResolution.value_or(dynamic));
    }
    impl->painter = std::make_unique<Painter>(impl->window->dialect());
    if (!impl->scene->ready() || !impl->painter->ready()) {
        error = "the shaders do not build on " + impl->renderer;
        return nullptr;
    }
    impl->text = std::make_unique<TextDrawer>();
    impl->sprites = std::make_unique<SpriteCache>();
    impl->input = std::make_unique<SdlInput>(world);
    impl->ads = std::make_unique<AdOverlay>(world);
    impl->ai = std::make_unique<AiOverlay>(world);
    impl->ai->shown = options.debugAi;
    // The overlay lives on the heap, so this pointer stays valid when impl is moved into the
    // client below.
    AdOverlay* ads = impl->ads.get();
    impl->input->overlay = [ads](const Vec2& at, int phase) { return ads->pointer(at, phase); };
    impl->input->covered = [ads] { return ads->covering(); };
    if (options.sound) {
        std::string why;
        if (auto mixer = MixerAudio::open(why)) {
            // Taken before the move below hands ownership to the audio system; frame() needs it to
            // pump the mixer.
            impl->mixer = mixer.get();
            AudioSystem::of(world).setBackend(std::move(mixer));
        } else {
            logWarn("audio", "no sound: {}", why);
        }
    }
    UiSystem::of(world).setScreenSize(impl->screen());
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<DesktopClient>(new DesktopClient(std::move(impl)));
}

// A minimised client still polls events about 20 times a second, since the restore event is what
// ends the pause.
bool DesktopClient::frame(float realStep) {
    Impl& m = *impl_;
    m.pumpEvents();
    if (m.quit) return false;
    if (m.minimised) {
        // Nothing is seen and the app is paused: the world waits.
        SDL_Delay(50);
        return true;
    }
    // Set before input and step, so both work with a size changed by the events just handled.
    UiSystem::of(m.world).setScreenSize(m.screen());
    m.input->beginFrame(realStep);
    m.world.step(realStep);
    if (m.mixer) m.mixer->pump();
    m.draw();
    m.window->swap();
    return !m.quit;
}

void DesktopClient::draw() { impl_->draw(); }

void DesktopClient::finish() { glFinish(); }

RenderQuality DesktopClient::quality() const { return impl_->scene->settings().quality; }
void DesktopClient::setQuality(RenderQuality q) { impl_->setQuality(q); }
bool DesktopClient::dynamicResolution() const { return impl_->dynamicResolution; }

// Unlike the Impl method it calls, this one also stores the choice.
void DesktopClient::setDynamicResolution(bool on) {
    impl_->setDynamicResolution(on);
    Store::of(impl_->world).setInt(kDynamicResolutionKey, on ? 1 : 0);
}

float DesktopClient::resolutionScale() const { return impl_->dynamicResolution ? impl_->resolutionScale : 1.0f; }

void DesktopClient::setConstantColour(bool on) {
    RenderSettings s = impl_->scene->settings();
    s.constantColour = on;
    impl_->scene->setSettings(s);
}

// Reads the offscreen target rather than the window. Before a first frame there is no framebuffer
// and the image comes back empty.
FrameImage DesktopClient::capture() const {
    const gl::Target& t = impl_->target;
    FrameImage img;
    if (!t.framebuffer()) return img;
    img.width = t.width();
    img.height = t.height();
    img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom.
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    // Swaps rows from the outside in; with 5 rows, 0 trades with 4 and 1 with 3, while 2 stays.
    for (int y = 0; y < img.height / 2; ++y)
        std::swap_ranges(img.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                         img.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                         img.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(img.height - 1 - y)));
    // Alpha is the fourth byte of each pixel, hence the start at 3; drawing may have left other
    // values there.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the frame is opaque
    return img;
}

Vec2 DesktopClient::screenSize() const { return impl_->screen(); }

void DesktopClient::setTouchControls(bool shown) { impl_->input->setTouchControls(shown); }
bool DesktopClient::pointerCaptured() const { return impl_->input->pointerCaptured(); }
bool DesktopClient::pointerShown() const { return impl_->input->pointerShown(); }

DesktopClient::Stats DesktopClient::stats() const {
    const auto& s = impl_->scene->stats();
    // Filled by position, so the order must match the fields of Stats: swapping two counters would
    // still compile. The renderer text comes from Impl, the rest from the scene.
    return {s.drawCalls, s.triangles, s.shadows, s.lightsUsed, s.shadowedDraws, s.shadowCasters, impl_->renderer, s.sunHiddenDraws, s.sunAwayDraws, s.lampsWalledOff};
}

}  // namespace hh
