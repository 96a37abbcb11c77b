/*
 * Works out how a design area in points maps onto a frame in pixels: the scale on each axis, the
 * viewport rectangle and the part that stays visible. Changing the frame size, or the design size
 * and policy, runs the same recalculation, and the visible-area getters rely on its result. The
 * context attributes sit apart, as one value shared by the whole process.
 */
#include "platform/engine/GLView.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

GLContextAttrs contextAttributes;

} // namespace

RefPtr<GLView> GLView::create(const std::string& viewName) {
    return RefPtr<GLView>(new GLView(viewName, {960, 640}, 1));
}

RefPtr<GLView> GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    return RefPtr<GLView>(new GLView(viewName, rect.size, frameZoomFactor));
}

void GLView::setGLContextAttrs(const GLContextAttrs& attributes) {
    contextAttributes = attributes;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttributes;
}

GLView::GLView(std::string viewName, Size frameSize, float frameZoomFactor)
    : viewName_(std::move(viewName)), frameSize_(frameSize), frameZoomFactor_(frameZoomFactor),
      requestedDesignSize_(frameSize), designSize_(frameSize),
      viewPort_(0, 0, frameSize.width, frameSize.height) {}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = {width, height};
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A zero side would become a divisor in the scales, so such a call leaves the previous size
    // and policy in place.
    if (width <= 0 || height <= 0)
        return;
    requestedDesignSize_ = {width, height};
    policy_ = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    if (frameSize_.width <= 0 || frameSize_.height <= 0)
        return;
    if (policy_ == ResolutionPolicy::UNKNOWN) {
        // Without a design resolution, a point is a pixel.
        designSize_ = frameSize_;
        viewPort_ = {0, 0, frameSize_.width, frameSize_.height};
        return;
    }
    // Starts again from the request, because the fixed policies overwrite one side of designSize_.
    designSize_ = requestedDesignSize_;
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    // For a 960x640 design on a 1920x1080 frame the axis scales are 2 and 1.6875: NO_BORDER takes
    // 2, SHOW_ALL takes 1.6875.
    switch (policy_) {
    case ResolutionPolicy::NO_BORDER:
        scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
        break;
    case ResolutionPolicy::SHOW_ALL:
        scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        scaleX_ = scaleY_;
        // Rounded up to whole points so the frame stays covered: 1920 / 1.6875 gives 1138.
        designSize_.width = std::ceil(frameSize_.width / scaleX_);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        scaleY_ = scaleX_;
        designSize_.height = std::ceil(frameSize_.height / scaleY_);
        break;
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN:
        break;
    }
    float viewPortWidth = designSize_.width * scaleX_;
    float viewPortHeight = designSize_.height * scaleY_;
    // Centres the area; under NO_BORDER the origin turns negative on the cropped axis, as in (1080
    // - 1280) / 2 = -100.
    viewPort_ = {(frameSize_.width - viewPortWidth) / 2, (frameSize_.height - viewPortHeight) / 2,
                 viewPortWidth, viewPortHeight};
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
    return designSize_;
}

Vec2 GLView::getVisibleOrigin() const {
    // Half of what is cropped: at scale 2, 540 of 640 points show, so y is 50.
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return {(designSize_.width - frameSize_.width / scaleX_) / 2,
                (designSize_.height - frameSize_.height / scaleY_) / 2};
    return Vec2::ZERO;
}

} // namespace engine
