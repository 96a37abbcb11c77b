/*
 * Shows the engine's scene in an SDL window and feeds the window's input back to the engine.
 * Rendering goes into an off-screen renderer of the window's size, whose pixels are then converted
 * into the window surface; polling turns the left mouse button into a single touch and Escape into
 * the back key. width_ and height_ tie the two directions together, since both the renderer and
 * the coordinate mapping follow them. attach has to be called before the director knows the
 * window.
 */
#include "platform/shell/DesktopWindow.h"

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Log.h"

#include <SDL.h>
#include <algorithm>

namespace shell {

namespace {

// The alpha byte of an ARGB8888 pixel; combining it by OR makes a pixel opaque and leaves its
// colour alone.
constexpr std::uint32_t OPAQUE = 0xff000000u;

} // namespace

DesktopWindow::DesktopWindow(const std::string& title, int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    // The engine has its own loop and signals: SDL is only the window and its input.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Lets the click that brings the window to the front also arrive as a button press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // On failure error_ holds the reason and both window_ and renderer_ stay null, which
    // pollEvents, render and screenshot check through window_.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no display: ") + SDL_GetError();
        return;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        error_ = std::string("no window: ") + SDL_GetError();
        // Balances the successful start above. The destructor stops the subsystem only when a
        // window exists, so it is not stopped twice.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    renderer_ = std::make_unique<render::Renderer>(width_, height_);
}

DesktopWindow::~DesktopWindow() {
    auto* director = engine::Director::getInstance();
    // The director holds a plain pointer to this window. It is cleared only if it still points
    // here, so that a target set later by someone else is kept.
    if (director->getRenderTarget() == this)
        director->setRenderTarget(nullptr);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void DesktopWindow::attach() {
    auto view = engine::GLView::createWithRect("kestrel", {0, 0, static_cast<float>(width_), static_cast<float>(height_)});
    // The view gets its design size before the director receives it, so the director is not handed
    // a view that is only half set up.
    view->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, engine::ResolutionPolicy::NO_BORDER);
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    director->setRenderTarget(this);
}

void DesktopWindow::resize(int width, int height) {
    // A size of zero is raised to 1, which keeps the divisions in toWorld valid.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Repeated reports of the same size would otherwise build a new renderer each time.
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    renderer_ = std::make_unique<render::Renderer>(width_, height_);
    if (auto* view = engine::Director::getInstance()->getOpenGLView())
        view->setFrameSize(static_cast<float>(width_), static_cast<float>(height_));
}

bool DesktopWindow::pollEvents() {
    if (!window_)
        return false;
    bool open = true;
    SDL_Event event;
    // Empties the queue even after a request to close. Events are handled in order, so a click
    // queued behind a resize is already mapped with the new size.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this event for changes made by the user and by the program alike.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                resize(event.window.data1, event.window.data2);
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A second press during a touch is ignored, so there is one touch at a time.
            if (event.button.button == SDL_BUTTON_LEFT && !touching_)
                dispatchTouch(engine::EventTouch::EventCode::BEGAN, event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            // Movement without the button held has no counterpart in touch input and is dropped.
            if (touching_)
                dispatchTouch(engine::EventTouch::EventCode::MOVED, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && touching_)
                dispatchTouch(engine::EventTouch::EventCode::ENDED, event.button.x, event.button.y);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Holding the key down yields one press and one release, as repeats are filtered out.
            if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat)
                dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, event.type == SDL_KEYDOWN);
            break;
        default:
            break;
        }
    }
    return open;
}

void DesktopWindow::dispatchTouch(engine::EventTouch::EventCode phase, int x, int y) {
    const engine::Vec2 location = toWorld(x, y);
    if (phase == engine::EventTouch::EventCode::BEGAN) {
        // Each press gets a fresh id, and the moves and the release that follow carry the same
        // one.
        touch_ = engine::Touch(nextTouchId_++, location);
        touching_ = true;
    } else if (location.x != touch_.getLocation().x || location.y != touch_.getLocation().y) {
        // Skipped when the place is unchanged, so a release where the last move ended does not
        // count as another move.
        touch_.moveTo(location);
    }
    if (phase == engine::EventTouch::EventCode::ENDED)
        touching_ = false;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, touch_);
}

void DesktopWindow::dispatchKey(engine::EventKeyboard::KeyCode key, bool pressed) {
    engine::EventKeyboard event(key, pressed);
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void DesktopWindow::render(engine::Scene* scene) {
    if (!window_)
        return;
    renderer_->render(scene);
    // Fetched anew for each frame, because SDL invalidates the window surface when the window is
    // resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return;
    // The surface may lag a resize by a frame: copy what both have.
    const int width = std::min(width_, surface->w), height = std::min(height_, surface->h);
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // Both row lengths are passed in bytes, so a copy narrower than either buffer still starts
    // each row correctly. With a renderer 1280 wide and a surface 1024 wide, the left 1024 columns
    // are copied.
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, renderer_->getData(), renderer_->getStride(),
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
}

// Reads back what the window surface holds, top row first, or returns nothing without a window or
// when the conversion fails. The size is the surface's, which can differ from width_ and height_
// just after a resize.
std::vector<std::uint32_t> DesktopWindow::screenshot() const {
    std::vector<std::uint32_t> pixels;
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface)
        return pixels;
    pixels.resize(static_cast<size_t>(surface->w) * surface->h);
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // The result is tightly packed, four bytes a pixel, so its row length is the width times 4.
    const int failed = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                         surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels.data(), surface->w * 4);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (failed) {
        engine::log(std::string("DesktopWindow: cannot read the window back: ") + SDL_GetError());
        return {};
    }
    for (auto& pixel : pixels)
        pixel |= OPAQUE;
    return pixels;
}

// The picture as rendered, before it is converted for the window. It needs renderer_, which exists
// only once the window has opened.
std::vector<std::uint32_t> DesktopWindow::rendererFrame() const {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(renderer_->getWidth()) * renderer_->getHeight());
    for (int y = 0; y < renderer_->getHeight(); ++y) {
        // Rows are found through the stride in bytes, as they may be padded; the copy has no
        // padding.
        const auto* row = reinterpret_cast<const std::uint32_t*>(renderer_->getData() + y * renderer_->getStride());
        for (int x = 0; x < renderer_->getWidth(); ++x)
            pixels[static_cast<size_t>(y) * renderer_->getWidth() + x] = row[x] | OPAQUE;
    }
    return pixels;
}

// The renderer's mapping: the visible area fills the window, y grows upwards in the scene.
engine::Vec2 DesktopWindow::toWorld(int x, int y) const {
    const auto* view = engine::Director::getInstance()->getOpenGLView();
    // Without a view there is no scaling, only the flip of the y axis.
    if (!view)
        return {static_cast<float>(x), static_cast<float>(height_ - y)};
    const engine::Vec2 origin = view->getVisibleOrigin();
    const engine::Size visible = view->getVisibleSize();
    // Half a pixel is added to aim at the pixel's centre. In a 960 by 640 window showing 480 by
    // 320 from the origin, pixel (0, 0) maps to (0.25, 319.75).
    return {origin.x + (x + 0.5f) * visible.width / width_, origin.y + (height_ - y - 0.5f) * visible.height / height_};
}

engine::Vec2 DesktopWindow::toWindow(engine::Vec2 world) const {
    const auto* view = engine::Director::getInstance()->getOpenGLView();
    if (!view)
        return {world.x, height_ - world.y};
    const engine::Vec2 origin = view->getVisibleOrigin();
    const engine::Size visible = view->getVisibleSize();
    // The inverse of toWorld up to that half pixel: (0.25, 319.75) in the same window gives (0.5,
    // 0.5), the centre of pixel (0, 0).
    return {(world.x - origin.x) * width_ / visible.width, height_ - (world.y - origin.y) * height_ / visible.height};
}

} // namespace shell
