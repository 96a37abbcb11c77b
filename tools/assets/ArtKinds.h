#pragma once

#include "Canvas.h"

#include <rapidjson/document.h>

#include <span>
#include <string>
#include <string_view>

namespace assets {

// One checked manifest entry: its members have the types the kind allows.
struct ArtEntry {
    const rapidjson::Value* json = nullptr;
    std::string path;
    std::string kind;
    int width = 0;
    int height = 0;

    std::string text(const char* name, std::string_view fallback = "") const;
    Rgba color(const char* name, const Rgba& fallback) const;
    double number(const char* name, double fallback) const;
};

struct ArtKind {
    std::string_view name;
    std::span<const std::string_view> members; // besides "path", "kind" and "size"
    bool opaque;                               // drawn without an alpha channel
    void (*draw)(const ArtEntry& entry, Canvas& canvas);
};

std::span<const ArtKind> artKinds();
const ArtKind* findArtKind(std::string_view name);

} // namespace assets
