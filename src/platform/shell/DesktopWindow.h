#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/RenderTarget.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace shell {

// The game in a desktop window: the renderer's frame shown in an SDL window, the mouse as a
// touch (a press begins it, a drag moves it, the release ends it) and Escape as the back key.
// The window's size is the view's frame size (design 1334x750, NO_BORDER), so it picks the
// layout of the scenes loaded after it; resizing the window resizes the view. Main thread only.
class DesktopWindow : public engine::RenderTarget {
public:
    static constexpr int DESIGN_WIDTH = 1334;
    static constexpr int DESIGN_HEIGHT = 750;

    // Opens the window; when no display can be opened isOpen() is false and error() says why.
    DesktopWindow(const std::string& title, int width, int height);
    ~DesktopWindow() override;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    bool isOpen() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }

    // Gives the director a view of the window's size and draws its frames here.
    void attach();
    // Hands the window's pending events to the engine; false once the window has been closed.
    bool pollEvents();
    // Draws the scene with the renderer and shows the frame in the window.
    void render(engine::Scene* scene) override;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const render::Renderer& renderer() const { return *renderer_; }
    // The window's pixels as shown, read back from its surface: rows from the top, one ARGB word a
    // pixel, alpha always opaque. Empty when the window has no surface.
    std::vector<std::uint32_t> screenshot() const;
    // The renderer's last frame in the same form, for comparing with screenshot().
    std::vector<std::uint32_t> rendererFrame() const;

    // A point of the window (pixels from the top left) in world space and back.
    engine::Vec2 toWorld(int x, int y) const;
    engine::Vec2 toWindow(engine::Vec2 world) const;

private:
    void resize(int width, int height);
    void dispatchTouch(engine::EventTouch::EventCode phase, int x, int y);
    void dispatchKey(engine::EventKeyboard::KeyCode key, bool pressed);

    SDL_Window* window_ = nullptr;
    std::string error_;
    int width_;
    int height_;
    std::unique_ptr<render::Renderer> renderer_;
    engine::Touch touch_{0, engine::Vec2::ZERO};
    bool touching_ = false;
    int nextTouchId_ = 0;
};

} // namespace shell
