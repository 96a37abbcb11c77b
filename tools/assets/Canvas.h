#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

namespace assets {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa".
bool parseColor(std::string_view text, Rgba& color);
Rgba mix(const Rgba& a, const Rgba& b, double t);
inline Rgba lighten(const Rgba& c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
inline Rgba darken(const Rgba& c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
inline Rgba withAlpha(Rgba c, double a) {
    c.a = a;
    return c;
}
Rgba greyed(const Rgba& c);

// A Cairo image to draw on, encoded to PNG or JPEG bytes at the end. Opaque canvases have no
// alpha channel, so their files are smaller.
class Canvas {
public:
    Canvas(int width, int height, bool opaque);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }

    std::string png();
    std::string jpeg(int quality);

private:
    int width_;
    int height_;
    bool opaque_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColor(cairo_t* cr, const Rgba& color);
void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);

struct TextStyle {
    double size = 20;         // pixels
    Rgba color{1, 1, 1, 1};
    bool bold = true;
    double maxWidth = 0;      // shrinks the text to fit; 0 for no limit
    double shadow = 0;        // offset of a dark copy below, for labels on bright colours
    bool condensed = false;
};

// Draws `text` (DejaVu Sans, hinting off so the pixels do not depend on the machine) with the
// centre of its ink at (x, y).
void drawText(cairo_t* cr, std::string_view text, double x, double y, const TextStyle& style);
// The same with the left edge of its ink at `x` and the top of its ink at `y`; returns the ink height.
double drawTextAt(cairo_t* cr, std::string_view text, double x, double y, const TextStyle& style);

} // namespace assets
