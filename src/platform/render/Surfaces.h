#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Texture2D.h"

#include <array>
#include <cairo.h>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace render {

// Owns one cairo surface reference.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The engine's textures as cairo surfaces, decoded once per texture, tinted once per colour and
// resampled once per way they are shown (size, rotation, flip), so that a frame mostly copies
// pixels. A file is checked for changes (through the engine's texture cache) at most every half
// second. Missing and undecodable images answer null and leave one diagnostic per path.
class Surfaces {
public:
    // A picture resampled for one linear transform: drawn with its top-left corner at the
    // transformed origin of the picture plus `offset`, in whole pixels.
    struct Copy {
        cairo_surface_t* surface = nullptr;
        int offsetX = 0;
        int offsetY = 0;
    };

    // Starts a frame.
    void beginFrame() { ++frame_; }

    // The picture of `file` tinted by `tint` (white: as it is), or null.
    cairo_surface_t* get(const std::string& file, engine::Color3B tint = engine::Color3B::WHITE);
    // The picture resampled through `linear` (picture pixels to screen pixels; its translation is
    // ignored). Null surface when there is no picture, the copy would be too large, or the
    // picture is being scaled or turned frame after frame, so that a copy would serve one frame.
    Copy transformed(const std::string& file, engine::Color3B tint, const cairo_matrix_t& linear);
    // The picture's size in pixels, zero when there is none.
    engine::Size sizeOf(const std::string& file);

private:
    using LinearKey = std::array<int32_t, 4>;
    struct Transformed {
        SurfacePtr surface;
        int offsetX = 0;
        int offsetY = 0;
        uint64_t usedFrame = 0;
    };
    struct Variant {
        SurfacePtr surface;
        std::map<LinearKey, Transformed> copies;
        uint64_t lastMissFrame = 0;
        int missStreak = 0; // frames in a row that asked for a new copy
    };
    struct Entry {
        engine::RefPtr<engine::Texture2D> texture;
        std::map<uint32_t, Variant> variants; // by tint
        uint64_t checkedFrame = 0;
    };

    Entry* lookUp(const std::string& file);
    Variant* variant(const std::string& file, engine::Color3B tint);
    void reportOnce(const std::string& file, std::string_view problem);

    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> reported_;
    uint64_t frame_ = 1000;
};

// A straight-alpha RGBA picture as a premultiplied cairo surface.
SurfacePtr surfaceFromImage(const engine::Image& image);

} // namespace render
