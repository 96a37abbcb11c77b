#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Texture2D.h"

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

// The engine's textures as cairo surfaces, decoded once per texture and tinted once per colour.
// A file is checked for changes (through the engine's texture cache) once per frame at most.
// Missing and undecodable images answer null and leave one diagnostic per path.
class Surfaces {
public:
    // Starts a frame: files are looked up again on their first use in it.
    void beginFrame() { ++frame_; }

    // The picture of `file` tinted by `tint` (white: as it is), or null.
    cairo_surface_t* get(const std::string& file, engine::Color3B tint = engine::Color3B::WHITE);
    // The picture's size in pixels, zero when there is none.
    engine::Size sizeOf(const std::string& file);

private:
    struct Entry {
        engine::RefPtr<engine::Texture2D> texture;
        SurfacePtr surface;
        std::map<uint32_t, SurfacePtr> tints;
        uint64_t checkedFrame = 0;
    };

    Entry* lookUp(const std::string& file);
    void reportOnce(const std::string& file, std::string_view problem);

    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> reported_;
    uint64_t frame_ = 1;
};

// A straight-alpha RGBA picture as a premultiplied cairo surface.
SurfacePtr surfaceFromImage(const engine::Image& image);

} // namespace render
