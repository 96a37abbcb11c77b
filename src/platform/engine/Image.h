#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// A decoded PNG or JPEG picture: RGBA, four bytes a pixel, rows from the top.
class Image {
public:
    // Largest width or height accepted, so that a small hostile file cannot claim gigabytes.
    static constexpr int maxSide = 8192;

    // Both leave the image empty and return false when the bytes are not a PNG or JPEG picture.
    bool initWithImageFile(std::string_view filename);
    bool initWithImageData(const std::uint8_t* data, size_t size);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::uint8_t* getData() const { return pixels_.data(); }
    size_t getDataLen() const { return pixels_.size(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace engine
