/*
 * Turns image files into Cairo surfaces and keeps them, so that a picture drawn again need not be
 * converted, tinted or resampled anew. Requests go through lookUp, which holds one entry per file
 * name; under it lie the plain surface and its tinted variants, and under each variant copies
 * already scaled or turned. The shared frame_ counter decides when a file is asked for again,
 * which copies are stale and whether a picture is being animated. The pointers handed out stay
 * owned by these maps, and a later call may drop what they point to.
 */
#include "platform/render/Surfaces.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {
namespace {

// Packs the channels as 0xRRGGBB. White, 0xffffff, doubles as the key of the untinted surface.
uint32_t colorKey(engine::Color3B color) {
    return uint32_t{color.r} << 16 | uint32_t{color.g} << 8 | color.b;
}

// Multiplies the colour channels by the tint; premultiplied values stay premultiplied.
SurfacePtr tinted(cairo_surface_t* source, engine::Color3B tint) {
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    SurfacePtr result(cairo_image_surface_create(cairo_image_surface_get_format(source), width, height));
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
            // The division rounds down and a tint is at most 255, so no channel can rise above its
            // alpha: 128 tinted by 128 gives 64.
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

// Converts straight RGBA bytes to Cairo's premultiplied 32-bit words. Null when a side is not
// positive, the data is shorter than four bytes a pixel, or Cairo cannot make the surface.
SurfacePtr surfaceFromImage(const engine::Image& image) {
    int width = image.getWidth();
    int height = image.getHeight();
    size_t pixels = static_cast<size_t>(width) * height;
    if (width <= 0 || height <= 0 || image.getDataLen() < pixels * 4)
        return nullptr;
    const uint8_t* in = image.getData();
    // An opaque picture (a photograph, a background) is copied, not blended.
    bool opaque = true;
    for (size_t i = 0; i < pixels && opaque; ++i)
        opaque = in[i * 4 + 3] == 255;
    SurfacePtr surface(
        cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    unsigned char* out = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + y * stride);
        const uint8_t* pixel = in + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, pixel += 4) {
            uint32_t a = pixel[3];
            // Cairo expects colour already multiplied by alpha: 200 at alpha 128 becomes 100. At
            // alpha 255 the value is unchanged.
            uint32_t r = pixel[0] * a / 255, g = pixel[1] * a / 255, b = pixel[2] * a / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// A non-null result promises that the white variant and the texture both exist; variant() and
// sizeOf() rely on this without checking.
Surfaces::Entry* Surfaces::lookUp(const std::string& file) {
    if (file.empty())
        return nullptr;
    // Pictures saved again under the same name (a downloaded avatar) show within half a second.
    constexpr uint64_t kRecheckFrames = 30;
    // This also creates an entry for a file that fails to load, so the failure is remembered and
    // not retried on every call.
    Entry& entry = entries_[file];
    // A file checked at frame 100 is next asked for at frame 130.
    if (entry.checkedFrame == 0 || entry.checkedFrame + kRecheckFrames <= frame_) {
        entry.checkedFrame = frame_;
        auto texture = engine::TextureCache::getInstance()->addImage(file);
        // The same texture keeps its variants. A different one, or none, makes every tint and copy
        // out of date, so all of them go.
        if (texture != entry.texture) {
            entry.texture = texture;
            entry.variants.clear();
            if (SurfacePtr surface = texture ? surfaceFromImage(texture->getImage()) : nullptr)
                entry.variants[colorKey(engine::Color3B::WHITE)].surface = std::move(surface);
        }
        if (entry.variants.empty()) {
            bool found = !engine::FileUtils::getInstance()->fullPathForFilename(file).empty();
            reportOnce(file, found ? "cannot decode image" : "missing image");
        }
    }
    return entry.variants.empty() ? nullptr : &entry;
}

// The file name alone is the key, so a second, different problem with the same file is not logged.
void Surfaces::reportOnce(const std::string& file, std::string_view problem) {
    if (reported_.insert(file).second)
        engine::log("render: " + std::string(problem) + " '" + file + "', drawn as a placeholder");
}

Surfaces::Variant* Surfaces::variant(const std::string& file, engine::Color3B tint) {
    Entry* entry = lookUp(file);
    if (!entry)
        return nullptr;
    // A tint changed every frame would make a copy a frame; keep the last few only.
    constexpr size_t kMostTints = 16;
    // The limit is tested before the insertion below, so the map can reach 17 entries; the next
    // call then drops all but white, and tints still in use are made again.
    if (entry->variants.size() > kMostTints)
        std::erase_if(entry->variants,
                      [](const auto& item) { return item.first != colorKey(engine::Color3B::WHITE); });
    // This reference is used after the insertion on the next line, so the map type must keep
    // references valid when it grows.
    Variant& plain = entry->variants.at(colorKey(engine::Color3B::WHITE));
    Variant& chosen = entry->variants[colorKey(tint)];
    if (!chosen.surface)
        chosen.surface = tinted(plain.surface.get(), tint);
    return &chosen;
}

cairo_surface_t* Surfaces::get(const std::string& file, engine::Color3B tint) {
    Variant* chosen = variant(file, tint);
    return chosen ? chosen->surface.get() : nullptr;
}

// Gives the picture already resampled by `linear`, with the pixel offset of its top left corner
// from the picture's origin; any translation is ignored. An empty result may also mean that no
// copy is worth keeping, not just that the image is missing.
Surfaces::Copy Surfaces::transformed(const std::string& file, engine::Color3B tint,
                                     const cairo_matrix_t& linear) {
    Variant* chosen = variant(file, tint);
    if (!chosen)
        return {};
    // Steps of 1/4096 let matrices that differ by rounding noise share a copy: 0.5 and 0.50005
    // both become 2048.
    auto quantum = [](double value) { return static_cast<int32_t>(std::lround(value * 4096)); };
    LinearKey key{quantum(linear.xx), quantum(linear.yx), quantum(linear.xy), quantum(linear.yy)};
    auto found = chosen->copies.find(key);
    if (found != chosen->copies.end()) {
        found->second.usedFrame = frame_;
        return {found->second.surface.get(), found->second.offsetX, found->second.offsetY};
    }
    // Counts successive frames with a miss; several misses in one frame count once. Misses at
    // frames 10, 11 and 12 give 1, 2 and 3, so the third makes no copy, and none is made until a
    // frame passes without a miss.
    if (chosen->lastMissFrame + 1 == frame_)
        ++chosen->missStreak;
    else if (chosen->lastMissFrame != frame_)
        chosen->missStreak = 1;
    chosen->lastMissFrame = frame_;
    constexpr int kAnimated = 3;
    if (chosen->missStreak >= kAnimated)
        return {};
    cairo_surface_t* source = chosen->surface.get();
    double width = cairo_image_surface_get_width(source);
    double height = cairo_image_surface_get_height(source);
    cairo_matrix_t matrix = linear;
    matrix.x0 = matrix.y0 = 0;
    // Starting from zero accounts for the fourth corner, the origin, which stays at (0, 0).
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (auto [x, y] : {std::pair{width, 0.0}, std::pair{0.0, height}, std::pair{width, height}}) {
        cairo_matrix_transform_point(&matrix, &x, &y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    constexpr double kLargestCopy = 4096;
    // The small tolerance stops rounding noise from adding a row or column: 100.0000001 ends at
    // 100, not 101. A 100 by 40 picture under x' = -y, y' = x spans -40 to 0 across, so left is
    // -40 and the copy is 40 by 100.
    int left = static_cast<int>(std::floor(minX + 1e-6)), top = static_cast<int>(std::floor(minY + 1e-6));
    int copyWidth = static_cast<int>(std::ceil(maxX - 1e-6)) - left;
    int copyHeight = static_cast<int>(std::ceil(maxY - 1e-6)) - top;
    if (copyWidth <= 0 || copyHeight <= 0 || copyWidth > kLargestCopy || copyHeight > kLargestCopy)
        return {};
    // Sizes and turns animated frame by frame would fill the map; drop the copies not shown lately.
    constexpr size_t kMostCopies = 8;
    // Copies used in this frame or the two before it survive, so the map may exceed eight while
    // they are all on show.
    if (chosen->copies.size() >= kMostCopies)
        std::erase_if(chosen->copies,
                      [this](const auto& item) { return item.second.usedFrame + 2 < frame_; });
    // A turned outline can leave corners of the copy uncovered, which need an alpha channel.
    bool turned = std::abs(matrix.yx) > 1e-9 || std::abs(matrix.xy) > 1e-9;
    Transformed& copy = chosen->copies[key];
    copy.usedFrame = frame_;
    copy.offsetX = left;
    copy.offsetY = top;
    copy.surface.reset(cairo_image_surface_create(
        turned ? CAIRO_FORMAT_ARGB32 : cairo_image_surface_get_format(source), copyWidth, copyHeight));
    cairo_t* cairo = cairo_create(copy.surface.get());
    // Cairo applies the later call to points first: the picture is scaled or turned, then shifted
    // so that its leftmost and topmost pixels land at zero.
    cairo_translate(cairo, -left, -top);
    cairo_transform(cairo, &matrix);
    // Edges stay sharp: the picture's own border pixels carry on to the edge of its outline.
    cairo_rectangle(cairo, 0, 0, width, height);
    // The padding set below has no end of its own, so this clip is what confines the paint to the
    // picture's outline.
    cairo_clip(cairo);
    cairo_set_source_surface(cairo, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    return {copy.surface.get(), copy.offsetX, copy.offsetY};
}

// Size in pixels before any scaling, zero when there is no usable image. Asking for it loads the
// file and may log a problem, just as drawing does.
engine::Size Surfaces::sizeOf(const std::string& file) {
    Entry* entry = lookUp(file);
    if (!entry)
        return engine::Size::ZERO;
    return {static_cast<float>(entry->texture->getPixelsWide()),
            static_cast<float>(entry->texture->getPixelsHigh())};
}

} // namespace render
