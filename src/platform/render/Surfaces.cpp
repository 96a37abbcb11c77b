#include "platform/render/Surfaces.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

#include <cstring>

namespace render {
namespace {

uint32_t colorKey(engine::Color3B color) {
    return uint32_t{color.r} << 16 | uint32_t{color.g} << 8 | color.b;
}

// Multiplies the colour channels by the tint; premultiplied values stay premultiplied.
SurfacePtr tinted(cairo_surface_t* source, engine::Color3B tint) {
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    SurfacePtr result(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_flush(source);
    const unsigned char* in = cairo_image_surface_get_data(source);
    unsigned char* out = cairo_image_surface_get_data(result.get());
    int inStride = cairo_image_surface_get_stride(source);
    int outStride = cairo_image_surface_get_stride(result.get());
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(in + y * inStride);
        auto* to = reinterpret_cast<uint32_t*>(out + y * outStride);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = from[x];
            uint32_t r = ((pixel >> 16) & 0xff) * tint.r / 255;
            uint32_t g = ((pixel >> 8) & 0xff) * tint.g / 255;
            uint32_t b = (pixel & 0xff) * tint.b / 255;
            to[x] = (pixel & 0xff000000u) | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(result.get());
    return result;
}

} // namespace

SurfacePtr surfaceFromImage(const engine::Image& image) {
    int width = image.getWidth();
    int height = image.getHeight();
    if (width <= 0 || height <= 0 || image.getDataLen() < static_cast<size_t>(width) * height * 4)
        return nullptr;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    unsigned char* out = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    const uint8_t* in = image.getData();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + y * stride);
        const uint8_t* pixel = in + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, pixel += 4) {
            uint32_t a = pixel[3];
            uint32_t r = pixel[0] * a / 255, g = pixel[1] * a / 255, b = pixel[2] * a / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

Surfaces::Entry* Surfaces::lookUp(const std::string& file) {
    if (file.empty())
        return nullptr;
    Entry& entry = entries_[file];
    if (entry.checkedFrame != frame_) {
        entry.checkedFrame = frame_;
        auto texture = engine::TextureCache::getInstance()->addImage(file);
        if (texture != entry.texture) {
            entry.texture = texture;
            entry.tints.clear();
            entry.surface = texture ? surfaceFromImage(texture->getImage()) : nullptr;
        }
        if (!entry.surface) {
            bool found = !engine::FileUtils::getInstance()->fullPathForFilename(file).empty();
            reportOnce(file, found ? "cannot decode image" : "missing image");
        }
    }
    return entry.surface ? &entry : nullptr;
}

void Surfaces::reportOnce(const std::string& file, std::string_view problem) {
    if (reported_.insert(file).second)
        engine::log("render: " + std::string(problem) + " '" + file + "', drawn as a placeholder");
}

cairo_surface_t* Surfaces::get(const std::string& file, engine::Color3B tint) {
    Entry* entry = lookUp(file);
    if (!entry)
        return nullptr;
    if (tint == engine::Color3B::WHITE)
        return entry->surface.get();
    auto& tintedSurface = entry->tints[colorKey(tint)];
    if (!tintedSurface)
        tintedSurface = tinted(entry->surface.get(), tint);
    return tintedSurface.get();
}

engine::Size Surfaces::sizeOf(const std::string& file) {
    Entry* entry = lookUp(file);
    if (!entry)
        return engine::Size::ZERO;
    return {static_cast<float>(entry->texture->getPixelsWide()),
            static_cast<float>(entry->texture->getPixelsHigh())};
}

} // namespace render
