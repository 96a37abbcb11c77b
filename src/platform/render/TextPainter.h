#pragma once

#include "platform/engine/Geometry.h"

#include <cairo.h>
#include <cstdint>
#include <pango/pangocairo.h>
#include <string>
#include <unordered_map>

namespace render {

// Lays text out with Pango over the DejaVu faces and draws it. One font map and one context for
// the renderer's life; a layout is kept while the same text is drawn, frame after frame.
class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    struct Style {
        std::string fontName;
        float fontSize = 10;
        engine::Color4B color;
        // Horizontal placement inside the box: centred, or from the left edge.
        bool centred = true;
    };

    // The size the text takes on one line per paragraph, in points.
    engine::Size measure(const std::string& text, const Style& style);
    // Draws the text inside `box` (in the current user space, y up): labels wrapped between words
    // to its width, fields on one line, centred vertically, a smaller size taken when the text
    // would not fit, and nothing outside the box.
    void draw(cairo_t* cairo, const std::string& text, const Style& style, const engine::Rect& box,
              float opacity);

    // Forgets layouts not used since the previous call.
    void endFrame();

private:
    struct Layout {
        PangoLayout* layout = nullptr;
        engine::Size size;
        bool used = true;
    };
    // A layout of the text in `style`, wrapped to `box` (none for a zero width) and made small
    // enough to fit it (any size for a zero height).
    Layout& layoutFor(const std::string& text, const Style& style, engine::Size box);
    void lay(Layout& entry, const std::string& text, const Style& style, float fontSize, float wrapWidth);

    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::unordered_map<std::string, Layout> layouts_;
};

} // namespace render
