/*
 * Declares a node that stores a texture path and two mirror flags. Setting the path loads nothing,
 * so a wrong name is not noticed here.
 */
#pragma once

#include "platform/engine/Node.h"

#include <string>

namespace engine {

// An image on screen, known by its texture path.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> create(const std::string& file);

    void setTexture(const std::string& file) { file_ = file; }
    const std::string& getTextureFile() const { return file_; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedY() const { return flippedY_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }

protected:
    // Protected, so outside code goes through `create` and gets a counted reference.
    Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

private:
    std::string file_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

} // namespace engine
