/*
 * Supplies the drawing surface, the colour arithmetic and the text layout that the image recipes
 * build on. A Canvas owns a Cairo surface and its context; callers draw through the context with
 * the helpers here, then ask for PNG or JPEG bytes, which are gathered in a string through writer
 * callbacks. Text passes through three steps: prepare measures it, fit measures it again at a
 * smaller size if it is too wide, and show places it by the bounds of its ink.
 */
#include "Canvas.h"

#include <pango/pangocairo.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assets {

// `color` is written only after every digit has been accepted, so on failure it keeps its old
// value; callers rely on this for their defaults.
bool parseColor(std::string_view text, Rgba& color) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    double parts[4] = {0, 0, 0, 255};
    // Each pair of digits fills one channel: "#1d6b3c" gives 29, 107 and 60, and alpha keeps its
    // preset 255.
    for (size_t i = 1, part = 0; i < text.size(); i += 2, ++part) {
        int value = 0;
        for (char c : text.substr(i, 2)) {
            int digit = c >= '0' && c <= '9' ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        parts[part] = value;
    }
    color = {parts[0] / 255, parts[1] / 255, parts[2] / 255, parts[3] / 255};
    return true;
}

// `t` is not clamped, so it should lie between 0 and 1. Alpha is blended too; lighten and darken
// keep it by passing a second colour with the same alpha.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba greyed(const Rgba& c) {
    // The weights follow the eye's sensitivity, green counting most. Pure red becomes 0.3 grey,
    // then moves 60% towards a cool grey, giving about (0.45, 0.46, 0.48).
    double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return mix({grey, grey, grey, c.a}, {0.55, 0.57, 0.6, c.a}, 0.6);
}

// The members are initialised in the order the class declares them, so `surface_` must stay
// declared before `cr_`, which is created from it. A new surface starts transparent, or black when
// opaque.
Canvas::Canvas(int width, int height, bool opaque)
    : width_(width), height_(height), opaque_(opaque),
      surface_(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

// Cairo delivers the PNG in pieces, so each call appends; `closure` must be the std::string passed
// to the writer.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void appendJpeg(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

std::string Canvas::png() {
    cairo_surface_flush(surface_);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes);
    return bytes;
}

// The JPEG writer wants packed RGB bytes, so the 32-bit pixels are unpacked first. Alpha is
// dropped, and since colours are stored multiplied by it, see-through parts come out as if laid
// over black.
std::string Canvas::jpeg(int quality) {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> rgb(static_cast<size_t>(width_) * height_ * 3);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            std::uint32_t pixel;
            // Rows are found by the stride, which Cairo chooses and which may exceed four bytes
            // per pixel times the width.
            std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&pixel));
            unsigned char* out = &rgb[(static_cast<size_t>(y) * width_ + x) * 3];
            out[0] = (pixel >> 16) & 0xff;
            out[1] = (pixel >> 8) & 0xff;
            out[2] = pixel & 0xff;
        }
    std::string bytes;
    stbi_write_jpg_to_func(appendJpeg, &bytes, width_, height_, 3, rgb.data(), quality);
    return bytes;
}

void setColor(cairo_t* cr, const Rgba& color) { cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a); }

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // A radius of 28 on a 100 by 40 box becomes 20, so opposite corners cannot overlap; a negative
    // one becomes 0.
    radius = std::max(0.0, std::min({radius, width / 2, height / 2}));
    cairo_new_sub_path(cr);
    // Cairo joins the end of each arc to the start of the next, and these lines form the straight
    // sides. The shape is only added to the path; the caller fills or strokes it.
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

namespace {

// Owns one reference to the layout and drops it on destruction, so `layout` must be set before the
// object goes out of scope and the struct must not be copied.
struct Layout {
    PangoLayout* layout;
    PangoRectangle ink;
    ~Layout() { g_object_unref(layout); }
};

// Overwrites `out.layout` without releasing an earlier one; the caller has to do that first.
void prepare(cairo_t* cr, Layout& out, std::string_view text, double size, const TextStyle& style) {
    out.layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    PangoContext* context = pango_layout_get_context(out.layout);
    pango_cairo_context_set_font_options(context, options);
    pango_context_set_round_glyph_positions(context, FALSE);
    cairo_font_options_destroy(options);
    // The layout must be told that its context's options changed, or it may go on using what it
    // worked out before.
    pango_layout_context_changed(out.layout);

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "DejaVu Sans");
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    if (style.condensed)
        pango_font_description_set_stretch(font, PANGO_STRETCH_CONDENSED);
    // An absolute size is in pixels rather than points, so the screen's resolution setting does
    // not affect it.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(out.layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(out.layout, text.data(), static_cast<int>(text.size()));
    pango_layout_get_extents(out.layout, &out.ink, nullptr);
}

// Lays the text out, smaller when it is wider than the limit.
void fit(cairo_t* cr, Layout& out, std::string_view text, const TextStyle& style) {
    prepare(cr, out, text, style.size, style);
    double width = out.ink.width / double(PANGO_SCALE);
    // Width grows nearly in proportion to size, so one correction is enough: size 20 measuring 150
    // against a limit of 100 becomes 13.3.
    if (style.maxWidth > 0 && width > style.maxWidth) {
        g_object_unref(out.layout);
        prepare(cr, out, text, style.size * style.maxWidth / width, style);
    }
}

void show(cairo_t* cr, const Layout& layout, double left, double top, const TextStyle& style) {
    // Pango draws from the layout's own corner, not from the ink's, so the ink's offset is
    // subtracted to put the visible edge at `left` and `top`.
    const double inkX = layout.ink.x / double(PANGO_SCALE);
    const double inkY = layout.ink.y / double(PANGO_SCALE);
    // The shadow is drawn first so that the text covers it, and its alpha follows the text's, so
    // faded labels get fainter shadows.
    if (style.shadow > 0) {
        cairo_move_to(cr, left - inkX, top - inkY + style.shadow);
        setColor(cr, {0, 0, 0, 0.35 * style.color.a});
        pango_cairo_show_layout(cr, layout.layout);
    }
    cairo_move_to(cr, left - inkX, top - inkY);
    setColor(cr, style.color);
    pango_cairo_show_layout(cr, layout.layout);
}

} // namespace

void drawText(cairo_t* cr, std::string_view text, double x, double y, const TextStyle& style) {
    if (text.empty())
        return;
    Layout layout;
    fit(cr, layout, text, style);
    // Centring on the ink rather than the line's height puts a lone symbol or digit in the visual
    // middle, whatever room the font leaves above and below.
    show(cr, layout, x - layout.ink.width / double(PANGO_SCALE) / 2, y - layout.ink.height / double(PANGO_SCALE) / 2,
         style);
}

double drawTextAt(cairo_t* cr, std::string_view text, double x, double y, const TextStyle& style) {
    if (text.empty())
        return 0;
    Layout layout;
    fit(cr, layout, text, style);
    show(cr, layout, x, y, style);
    // The height is measured after any shrinking, so a caller stacking text can advance by what
    // was really drawn.
    return layout.ink.height / double(PANGO_SCALE);
}

} // namespace assets
