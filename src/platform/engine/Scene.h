#pragma once

#include "platform/engine/Node.h"

namespace engine {

// The root of what is on screen. Its content size is the window size; its position is its
// lower-left corner.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    static RefPtr<Scene> createWithSize(const Size& size);

    // Initialises the scene to the window size; subclasses extend it and answer false on failure.
    virtual bool init();

protected:
    Scene();
};

} // namespace engine
