#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Ref.h"

#include <string>

namespace engine {

// How the design area is fitted onto the frame (the screen).
enum class ResolutionPolicy {
    // Stretched to fill the frame; the aspect ratio is lost.
    EXACT_FIT,
    // Scaled uniformly to cover the whole frame; what overflows is cut off.
    NO_BORDER,
    // Scaled uniformly to fit inside the frame; bars fill the rest.
    SHOW_ALL,
    // The design height fills the frame; the width follows the frame's aspect ratio.
    FIXED_HEIGHT,
    // The design width fills the frame; the height follows the frame's aspect ratio.
    FIXED_WIDTH,
    UNKNOWN,
};

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// The headless window: a frame size (the screen, in pixels) and the design resolution laid on it.
class GLView : public Ref {
public:
    static RefPtr<GLView> create(const std::string& viewName);
    static RefPtr<GLView> createWithRect(const std::string& viewName, const Rect& rect,
                                         float frameZoomFactor = 1);

    static void setGLContextAttrs(const GLContextAttrs& attributes);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getViewName() const { return viewName_; }
    float getFrameZoomFactor() const { return frameZoomFactor_; }
    bool isOpenGLReady() const { return true; }

    const Size& getFrameSize() const { return frameSize_; }
    void setFrameSize(float width, float height);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the frame the design area is drawn into, in pixels.
    const Rect& getViewPortRect() const { return viewPort_; }
    // The part of the design area that is on screen, in points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }

    void setIMEKeyboardState(bool open) { imeOpen_ = open; }
    bool isIMEKeyboardOpen() const { return imeOpen_; }
    void end() {}

private:
    GLView(std::string viewName, Size frameSize, float frameZoomFactor);
    void updateDesignResolution();

    std::string viewName_;
    Size frameSize_;
    float frameZoomFactor_;
    Size requestedDesignSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::UNKNOWN;
    float scaleX_ = 1;
    float scaleY_ = 1;
    Rect viewPort_;
    bool imeOpen_ = false;
};

} // namespace engine
