/*
 * Builds a layer in two steps: the constructor settles the anchor, then init() takes the window
 * size from the director.
 */
#include "platform/engine/Layer.h"

#include "platform/engine/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> layer(new Layer());
    layer->init();
    return layer;
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
