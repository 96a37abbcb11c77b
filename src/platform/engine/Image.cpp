/*
 * Turns PNG or JPEG bytes into RGBA pixels with stb_image, which is compiled into this unit
 * without its file access. The file route reads the bytes through FileUtils and hands them to the
 * memory route, which does the checks and the decoding.
 */
#include "platform/engine/Image.h"

#include "platform/engine/FileUtils.h"

#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

static_assert(Image::maxSide == STBI_MAX_DIMENSIONS);

bool Image::initWithImageFile(std::string_view filename) {
    Data bytes = FileUtils::getInstance()->getDataFromFile(filename);
    return initWithImageData(bytes.data(), bytes.size());
}

// Resetting first means a failed call leaves no pixels from an earlier picture.
bool Image::initWithImageData(const std::uint8_t* data, size_t size) {
    *this = Image();
    if (!data || size == 0 || size > INT_MAX)
        return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds; channels only receives the file's own count.
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!decoded)
        return false;
    width_ = width;
    height_ = height;
    pixels_.assign(decoded, decoded + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(decoded);
    return true;
}

} // namespace engine
