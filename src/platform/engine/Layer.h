#pragma once

#include "platform/engine/Node.h"

namespace engine {

// A full-window container inside a scene.
class Layer : public Node {
public:
    static RefPtr<Layer> create();

    // Initialises the layer to the window size; subclasses extend it and answer false on failure.
    virtual bool init();

protected:
    Layer();
};

} // namespace engine
