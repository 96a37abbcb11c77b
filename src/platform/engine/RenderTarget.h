#pragma once

namespace engine {

class Scene;

// Where the director draws the running scene in the render step of a frame. The engine itself
// draws nothing; a renderer (a snapshot, a window) implements this and attaches itself.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual void render(Scene* scene) = 0;
};

} // namespace engine
