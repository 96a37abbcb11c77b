/*
 * Paints the images an art manifest can ask for, with sizes worked out mostly from the canvas so
 * that one recipe serves small and large images. A table ties each kind's name to the members it
 * accepts and to its drawing function; findArtKind picks the row, and the caller runs its draw
 * pointer on a checked entry and a canvas. The drawing functions read their members through the
 * ArtEntry accessors, which supply a default when one is absent. They keep no state between calls,
 * but what they set on the Cairo context, such as line width or a rotation, can stay there
 * afterwards.
 */
#include "ArtKinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace assets {

// The value is taken without a type check, so `json` must be an object whose member is already
// known to be a string. It is copied as a C string, which ends the text at the first NUL
// character.
std::string ArtEntry::text(const char* name, std::string_view fallback) const {
    auto found = json->FindMember(name);
    return found != json->MemberEnd() ? std::string(found->value.GetString()) : std::string(fallback);
}

// parseColor writes only when it succeeds, so a malformed colour string gives the fallback just as
// an absent member does.
Rgba ArtEntry::color(const char* name, const Rgba& fallback) const {
    Rgba color = fallback;
    auto found = json->FindMember(name);
    if (found != json->MemberEnd())
        parseColor(found->value.GetString(), color);
    return color;
}

// RapidJSON's GetDouble also converts integers, so a manifest may write 12 as well as 12.0.
double ArtEntry::number(const char* name, double fallback) const {
    auto found = json->FindMember(name);
    return found != json->MemberEnd() ? found->value.GetDouble() : fallback;
}

namespace {

// For colour literals in this code: text that does not parse gives opaque black, with no error.
Rgba hex(const char* text) {
    Rgba color;
    parseColor(text, color);
    return color;
}

// Returned as a double so that divisions such as `/ 60` in the callers keep their fraction.
double shortSide(const Canvas& canvas) { return std::min(canvas.width(), canvas.height()); }

// Fills the current path and uses it up, so a caller that also wants an outline has to build the
// path again. Above `top` and below `bottom` the end colours continue. The source holds its own
// reference to the gradient, which is why it can be destroyed here, and it remains the source
// until the next setColor.
void fillVertical(cairo_t* cr, double top, double bottom, const Rgba& upper, const Rgba& lower) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(gradient, 0, upper.r, upper.g, upper.b, upper.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, lower.r, lower.g, lower.b, lower.a);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void drawPanel(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const Rgba color = entry.color("color", hex("#263a5a"));
    const Rgba border = entry.color("border", lighten(color, 0.45));
    // A 600 by 400 panel gets a line of round(6.67) = 7 pixels and a radius of min(28, 32) = 28.
    // The outline is inset by half the line so that the stroke stays inside the image.
    const double line = std::max(2.0, std::round(shortSide(canvas) / 60));
    const double radius = entry.number("radius", std::min(28.0, shortSide(canvas) * 0.08));
    roundedRect(cr, line / 2, line / 2, w - line, h - line, radius);
    cairo_save(cr);
    fillVertical(cr, 0, h, lighten(color, 0.08), darken(color, 0.12));
    cairo_restore(cr);
    const std::string title = entry.text("title");
    if (!title.empty()) {
        // The title band is 16% of the height, held between 36 and 64 pixels: a height of 100
        // gives 36, 300 gives 48 and 500 gives 64.
        const double band = std::min(64.0, std::max(36.0, h * 0.16));
        cairo_save(cr);
        // Clipping to the panel's outline keeps the band's square corners from showing outside the
        // rounded ones. A clip can only shrink, so the save and restore around it are what give
        // the whole canvas back to the title and border.
        roundedRect(cr, line / 2, line / 2, w - line, h - line, radius);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, w, band);
        setColor(cr, darken(color, 0.3));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, band - line / 2, w, line / 2);
        setColor(cr, withAlpha(border, 0.6));
        cairo_fill(cr);
        cairo_restore(cr);
        drawText(cr, title, w / 2, band / 2,
                 {.size = band * 0.5, .color = entry.color("textColor", {1, 1, 1, 1}), .maxWidth = w - 2 * radius - 16});
    }
    // The border comes last, over the edges of the fill and the band. The earlier fill and clip
    // used up the path, and cairo_restore does not bring a path back, so it is built anew.
    roundedRect(cr, line / 2, line / 2, w - line, h - line, radius);
    cairo_set_line_width(cr, line);
    setColor(cr, border);
    cairo_stroke(cr);
}

void drawButton(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const std::string state = entry.text("state", "normal");
    Rgba color = entry.color("color", hex("#2e7d32"));
    Rgba textColor = entry.color("textColor", {1, 1, 1, 1});
    // Changing the base colour here carries the state into the lip, face and highlight, which are
    // derived from it below. A state other than "disabled" or "pressed" draws as normal.
    if (state == "disabled") {
        color = greyed(color);
        textColor = withAlpha(mix(textColor, hex("#d0d4d8"), 0.5), 0.8);
    } else if (state == "pressed") {
        color = darken(color, 0.2);
    }
    const double radius = entry.number("radius", h * 0.3);
    // With a height of 60, a normal button has a lip of 4 and no sink, so its face runs from y = 1
    // to 55 above a base ending at 59. Pressed, it has no lip and sinks by 2, so face and base
    // both run from 3 to 59 and the lip is hidden.
    const double lip = state == "pressed" ? 0 : std::max(2.0, std::round(h * 0.07));
    const double sink = state == "pressed" ? std::max(1.0, std::round(h * 0.035)) : 0;
    // The darker lip under the face makes the button stand up; pressed, the face sits down on it.
    roundedRect(cr, 1, 1 + sink, w - 2, h - 2 - sink, radius);
    setColor(cr, darken(color, 0.35));
    cairo_fill(cr);
    roundedRect(cr, 1, 1 + sink, w - 2, h - 2 - lip - sink, radius);
    fillVertical(cr, 1 + sink, h - 1 - lip, lighten(color, 0.18), color);
    // This highlight lies 1.5 pixels inside the face, and taking the same 1.5 off the radius keeps
    // the two curves parallel. roundedRect raises a negative radius to zero.
    roundedRect(cr, 2.5, 2.5 + sink, w - 5, h - 5 - lip - sink, radius - 1.5);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, withAlpha(lighten(color, 0.5), state == "disabled" ? 0.3 : 0.55));
    cairo_stroke(cr);
    const double size = entry.number("fontSize", h * 0.4);
    // The label follows the face, one pixel below its middle. At a height of 60 it is centred on y
    // = 29 when normal and 32 when pressed, so it moves down with the press.
    drawText(cr, entry.text("label"), w / 2, (h - lip + sink) / 2 + 1,
             {.size = size, .color = textColor, .maxWidth = w - std::max(16.0, radius), .shadow = state == "disabled" ? 0 : 1.5});
}

// Alpha of a glow at distance d outside its core, fading over `spread`.
double falloff(double d, double spread) {
    if (d <= 0)
        return 1;
    // The squared fade reaches zero with no slope, so the glow ends without a visible rim; halfway
    // out, the alpha is 0.25.
    const double t = d / spread;
    return t >= 1 ? 0 : (1 - t) * (1 - t);
}

void drawGlow(const ArtEntry& entry, Canvas& canvas) {
    const Rgba color = entry.color("color", hex("#ffd54f"));
    const bool circle = entry.text("shape", "rect") == "circle";
    const int w = canvas.width(), h = canvas.height();
    // The pixels are written directly instead of through Cairo, so pending drawing must be flushed
    // first and the surface marked dirty afterwards. The alpha written here needs an ARGB32
    // surface, so this kind has to stay non-opaque in the table.
    cairo_surface_flush(canvas.surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    const double spread = std::min(w, h) * (circle ? 0.5 : 0.2);
    const double inset = spread;
    const double radius = std::min(w, h) * 0.06;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double alpha;
            if (circle) {
                // Distance is measured in units of half the short side, so the glow reaches zero
                // at the inscribed circle and the corners stay clear.
                const double d = std::hypot(px - w / 2.0, py - h / 2.0) / (std::min(w, h) / 2.0);
                alpha = d >= 1 ? 0 : std::pow(1 - d, 1.6);
            } else {
                // Distance from a rounded rectangle inset by the spread: strong along its edge,
                // fading outwards, and gone a little way inside so what it frames shows through.
                const double hx = w / 2.0 - inset - radius, hy = h / 2.0 - inset - radius;
                const double qx = std::abs(px - w / 2.0) - hx, qy = std::abs(py - h / 2.0) - hy;
                const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
                // `outside` is the distance when the point is beyond the inner box, and `inside`
                // is negative when it is within it; at least one of them is zero, so their sum is
                // a signed distance. Taking off the radius rounds the corners.
                const double inside = std::min(std::max(qx, qy), 0.0);
                const double d = outside + inside - radius;
                // Inwards the alpha falls in a straight line to zero over 35% of the spread: 7
                // pixels when the spread is 20.
                alpha = d >= 0 ? falloff(d, spread) : std::max(0.0, 1 + d / (spread * 0.35));
            }
            alpha *= color.a;
            // ARGB32 stores colours already multiplied by alpha, so a full channel at alpha 0.5 is
            // written as 128, not 255. With colours no greater than 1, a channel cannot exceed the
            // pixel's alpha, as Cairo requires.
            const auto channel = [alpha](double c) { return static_cast<std::uint32_t>(std::lround(c * alpha * 255)); };
            const std::uint32_t pixel = (static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24) |
                                        (channel(color.r) << 16) | (channel(color.g) << 8) | channel(color.b);
            // Cairo reads each pixel as a 32-bit number in the machine's own byte order, so
            // copying the whole number's bytes places the channels correctly on either order.
            std::copy_n(reinterpret_cast<const unsigned char*>(&pixel), 4, data + y * stride + x * 4);
        }
    cairo_surface_mark_dirty(canvas.surface());
}

// Draws a shape laid out pointing down in a box `breadth` wide and `length` long, turned to the
// entry's direction.
void orient(cairo_t* cr, const std::string& direction, double w, double h, double& breadth, double& length) {
    // The origin goes to the centre first so that the rotation turns about it. With y pointing
    // down, a positive quarter turn takes "down" to "left". Text other than "up", "left" or
    // "right" leaves the shape pointing down.
    cairo_translate(cr, w / 2, h / 2);
    if (direction == "up")
        cairo_rotate(cr, M_PI);
    else if (direction == "left")
        cairo_rotate(cr, M_PI / 2);
    else if (direction == "right")
        cairo_rotate(cr, -M_PI / 2);
    // A quarter turn swaps the sides: on a 100 by 40 canvas, "left" gives a breadth of 40 and a
    // length of 100.
    const bool sideways = direction == "left" || direction == "right";
    breadth = sideways ? h : w;
    length = sideways ? w : h;
    // Moves the origin to the corner of the turned box, so the caller can draw from (0, 0) to
    // (breadth, length). The transform is left in place for the drawing that follows.
    cairo_translate(cr, -breadth / 2, -length / 2);
}

void drawArrow(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const Rgba color = entry.color("color", hex("#ffca28"));
    double b, l;
    orient(cr, entry.text("direction", "down"), canvas.width(), canvas.height(), b, l);
    // The margin equals the line width while the stroke reaches only half of it outwards, so the
    // outline stays within the image. With a breadth of 48 the line is 2 and the shaft 44 * 0.42 =
    // 18.5 wide.
    const double line = std::max(2.0, b / 24);
    const double m = line;
    const double shaft = (b - 2 * m) * 0.42;
    const double head = (l - 2 * m) * 0.5;
    cairo_move_to(cr, b / 2 - shaft / 2, m + shaft * 0.2);
    cairo_line_to(cr, b / 2 + shaft / 2, m + shaft * 0.2);
    cairo_line_to(cr, b / 2 + shaft / 2, l - m - head);
    cairo_line_to(cr, b - m, l - m - head);
    cairo_line_to(cr, b / 2, l - m);
    cairo_line_to(cr, m, l - m - head);
    cairo_line_to(cr, b / 2 - shaft / 2, l - m - head);
    cairo_close_path(cr);
    // Round joins keep the outline at the tip and barbs within half a line of the path; mitred
    // ones would stick out further into the margin.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // fillVertical uses the path up, so a copy is kept for the outline. Its points are in the
    // turned coordinates, so the transform must not change before it is appended.
    cairo_path_t* path = cairo_copy_path(cr);
    // The gradient runs in the turned space, so the light end is at the arrow's tail whatever its
    // direction.
    fillVertical(cr, 0, l, lighten(color, 0.25), color);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    cairo_set_line_width(cr, line);
    setColor(cr, darken(color, 0.45));
    cairo_stroke(cr);
}

// Starting a new sub-path stops cairo_arc from drawing a line from the previous point to the
// circle.
void circleAt(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void drawBadge(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const Rgba color = entry.color("color", hex("#e53935"));
    const double line = std::max(2.0, h / 14);
    // roundedRect limits the radius to half the shorter side, so a square badge comes out as a
    // circle and a wide one as a pill.
    roundedRect(cr, line / 2, line / 2, w - line, h - line, h / 2);
    fillVertical(cr, 0, h, lighten(color, 0.15), darken(color, 0.1));
    roundedRect(cr, line / 2, line / 2, w - line, h - line, h / 2);
    cairo_set_line_width(cr, line);
    setColor(cr, entry.color("border", {1, 1, 1, 1}));
    cairo_stroke(cr);
    // The width limit leaves room for the rounded ends: a badge 100 by 40 allows 82 pixels before
    // the label shrinks.
    drawText(cr, entry.text("label"), w / 2, h / 2,
             {.size = entry.number("fontSize", h * 0.5), .color = entry.color("textColor", {1, 1, 1, 1}), .maxWidth = w - h * 0.45});
}

void drawCoin(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const double r = std::min(w, h) / 2 - 1;
    const Rgba color = entry.color("color", hex("#f6b925"));
    circleAt(cr, w / 2, h / 2, r);
    setColor(cr, darken(color, 0.3));
    cairo_fill(cr);
    // The face is smaller than the dark disc and raised a little, so the rim looks thicker below.
    // With r = 50 it shows 1 pixel at the top and 5 at the bottom.
    circleAt(cr, w / 2, h / 2 - r * 0.04, r * 0.94);
    fillVertical(cr, h / 2 - r, h / 2 + r, lighten(color, 0.35), color);
    circleAt(cr, w / 2, h / 2, r * 0.72);
    cairo_set_line_width(cr, std::max(1.5, r * 0.06));
    setColor(cr, darken(color, 0.22));
    cairo_stroke(cr);
    drawText(cr, entry.text("label", "$"), w / 2, h / 2,
             {.size = r * 0.95, .color = entry.color("textColor", darken(color, 0.4)), .maxWidth = r * 1.2});
}

void drawChip(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const double r = std::min(w, h) / 2 - 1;
    const double cx = w / 2, cy = h / 2;
    const Rgba color = entry.color("color", hex("#c62828"));
    circleAt(cr, cx, cy, r);
    setColor(cr, color);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.5, r * 0.05));
    setColor(cr, darken(color, 0.35));
    cairo_stroke(cr);
    // Six light inlays around the rim.
    for (int i = 0; i < 6; ++i) {
        // The inlays sit 60 degrees apart, and each spans 0.4 radians, about 23 degrees.
        const double a0 = i * M_PI / 3 - 0.2, a1 = i * M_PI / 3 + 0.2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r * 0.93, a0, a1);
        // Running the inner arc backwards makes a closed piece of a ring, with Cairo adding the
        // straight side between the arcs. The six pieces gather in one path and are filled
        // together after the loop.
        cairo_arc_negative(cr, cx, cy, r * 0.7, a1, a0);
        cairo_close_path(cr);
    }
    setColor(cr, {1, 1, 1, 0.92});
    cairo_fill(cr);
    // This disc stops at 0.62 of the radius, short of the inlays' inner edge at 0.7, so a band of
    // the chip's own colour shows between them.
    circleAt(cr, cx, cy, r * 0.62);
    setColor(cr, lighten(color, 0.12));
    cairo_fill_preserve(cr);
    const double dashes[] = {r * 0.12, r * 0.08};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, std::max(1.0, r * 0.04));
    setColor(cr, {1, 1, 1, 0.8});
    cairo_stroke(cr);
    // A dash pattern stays in the context until it is cleared, and later strokes would be dashed
    // too.
    cairo_set_dash(cr, nullptr, 0, 0);
    drawText(cr, entry.text("label"), cx, cy,
             {.size = r * 0.5, .color = entry.color("textColor", {1, 1, 1, 1}), .maxWidth = r * 1.05});
}

void drawAvatar(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const double r = std::min(w, h) / 2 - 1;
    const double cx = w / 2, cy = h / 2;
    const Rgba color = entry.color("color", hex("#5c6bc0"));
    circleAt(cr, cx, cy, r);
    fillVertical(cr, cy - r, cy + r, lighten(color, 0.2), darken(color, 0.15));
    cairo_save(cr);
    // The clip cuts the shoulders off along the disc's edge, since their lower corners lie outside
    // it. It is lifted before the border is drawn.
    circleAt(cr, cx, cy, r);
    cairo_clip(cr);
    const Rgba figure = entry.color("figure", lighten(color, 0.75));
    setColor(cr, figure);
    circleAt(cr, cx, cy - r * 0.18, r * 0.34);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    // With y pointing down, the arc from pi to 2 pi is the upper half of a circle, forming the
    // shoulders. Their top is at 0.23 r below the centre and the head ends at 0.16 r, which leaves
    // a small gap for a neck.
    cairo_arc(cr, cx, cy + r * 0.95, r * 0.72, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + r * 0.72, cy + r * 1.1);
    cairo_line_to(cr, cx - r * 0.72, cy + r * 1.1);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    // The ring is drawn in by at least half its width, so its outer edge stays within the disc:
    // with r = 100 it is centred on 96 and 8 wide.
    circleAt(cr, cx, cy, r - std::max(1.5, r * 0.04));
    cairo_set_line_width(cr, std::max(2.0, r * 0.08));
    setColor(cr, entry.color("border", {1, 1, 1, 0.95}));
    cairo_stroke(cr);
}

// cairo_paint covers the whole clip area and ignores the current path, so a caller must clip to
// limit it. Beyond `radius` the outer colour continues.
void radial(cairo_t* cr, double cx, double cy, double radius, const Rgba& inner, const Rgba& outer) {
    cairo_pattern_t* gradient = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(gradient, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
}

void drawBackground(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // The style chooses the default colours as well as the drawing, and a name not tested below
    // gets a plain vertical gradient. Each style paints the whole canvas, as an opaque image
    // needs.
    const std::string style = entry.text("style", "felt");
    if (style == "felt") {
        const Rgba color = entry.color("color", hex("#1d6b3c"));
        // The light centre sits a little above the middle. On 1280 by 720 the radius is about 881
        // and the lower corners are about 753 away, so they get 85% of the way to the dark colour.
        radial(cr, w / 2, h * 0.45, std::hypot(w, h) * 0.6, lighten(color, 0.12), darken(color, 0.45));
        // A faint rail line where a table's edge would be.
        roundedRect(cr, w * 0.04, h * 0.06, w * 0.92, h * 0.88, h * 0.3);
        cairo_set_line_width(cr, std::max(2.0, h / 250));
        setColor(cr, withAlpha(lighten(color, 0.3), 0.25));
        cairo_stroke(cr);
    } else if (style == "lobby") {
        const Rgba color = entry.color("color", hex("#283593"));
        const Rgba second = entry.color("color2", hex("#6a1b9a"));
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, h);
        // These stops carry no alpha, so an alpha given in either colour has no effect in this
        // style.
        cairo_pattern_add_color_stop_rgb(gradient, 0, color.r, color.g, color.b);
        cairo_pattern_add_color_stop_rgb(gradient, 1, second.r, second.g, second.b);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
        // Soft light spots, placed by a fixed rule so every run draws the same.
        for (int i = 0; i < 7; ++i) {
            // fmod wraps the steps back into the canvas: for i = 3 the spot is at 0.261 of the
            // width and 0.064 of the height. The radii cycle through 0.18, 0.24 and 0.30 of the
            // short side.
            const double x = w * std::fmod(0.13 + i * 0.377, 1.0), y = h * std::fmod(0.21 + i * 0.618, 1.0);
            const double r = std::min(w, h) * (0.18 + 0.06 * (i % 3));
            // Clips intersect, so without the restore in each round the later spots would be cut
            // by the earlier circles.
            cairo_save(cr);
            circleAt(cr, x, y, r);
            cairo_clip(cr);
            radial(cr, x, y, r, {1, 1, 1, 0.09}, {1, 1, 1, 0});
            cairo_restore(cr);
        }
        cairo_rectangle(cr, 0, 0, w, h);
        // Darkens towards the edges. The corners are at 0.5 of the diagonal and the full 0.35 is
        // reached at 0.55, so they get about 0.32.
        radial(cr, w / 2, h / 2, std::hypot(w, h) * 0.55, {0, 0, 0, 0}, {0, 0, 0, 0.35});
    } else if (style == "panel") {
        const Rgba color = entry.color("color", hex("#1e2a44"));
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, lighten(color, 0.1), darken(color, 0.2));
    } else {
        const Rgba color = entry.color("color", hex("#37474f"));
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, color, entry.color("color2", darken(color, 0.4)));
    }
}

void drawIcon(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const double r = std::min(w, h) / 2;
    Rgba background;
    // The disc is drawn only when the member is present. Its fallback colour is used only for a
    // string that does not parse, and is opaque black.
    if (entry.json->HasMember("background")) {
        background = entry.color("background", {});
        circleAt(cr, w / 2, h / 2, r - 1);
        fillVertical(cr, h / 2 - r, h / 2 + r, lighten(background, 0.15), darken(background, 0.1));
        circleAt(cr, w / 2, h / 2, r - 2);
        cairo_set_line_width(cr, std::max(1.5, r / 20));
        setColor(cr, withAlpha(lighten(background, 0.5), 0.8));
        cairo_stroke(cr);
    }
    // The symbol is smaller on a disc, to stay clear of the ring: a 100 pixel icon uses a size of
    // 60 with a background and 85 without.
    const double share = entry.json->HasMember("background") ? 0.6 : 0.85;
    drawText(cr, entry.text("symbol", "?"), w / 2, h / 2,
             {.size = entry.number("fontSize", 2 * r * share), .color = entry.color("color", {1, 1, 1, 1}),
              .bold = false, .maxWidth = w * share});
}

void drawBar(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // A `part` other than "fill" draws the trough behind the bar. The fill is lighter at the top
    // and looks raised, while the trough is darker at the top and looks sunken.
    const bool fill = entry.text("part", "fill") == "fill";
    const double radius = entry.number("radius", h / 2);
    if (fill) {
        const Rgba color = entry.color("color", hex("#43a047"));
        roundedRect(cr, 0, 0, w, h, radius);
        fillVertical(cr, 0, h, lighten(color, 0.3), darken(color, 0.1));
        roundedRect(cr, h * 0.2, h * 0.12, w - h * 0.4, h * 0.3, radius);
        setColor(cr, {1, 1, 1, 0.25});
        cairo_fill(cr);
    } else {
        const Rgba color = entry.color("color", hex("#1b1f2a"));
        roundedRect(cr, 0, 0, w, h, radius);
        fillVertical(cr, 0, h, darken(color, 0.3), lighten(color, 0.1));
        roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, radius);
        cairo_set_line_width(cr, 1.5);
        setColor(cr, {1, 1, 1, 0.2});
        cairo_stroke(cr);
    }
}

void drawBox(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const Rgba color = entry.color("color", {1, 1, 1, 0.7});
    const double line = std::max(2.0, shortSide(canvas) / 40);
    const double radius = entry.number("radius", shortSide(canvas) * 0.1);
    roundedRect(cr, line, line, w - 2 * line, h - 2 * line, radius);
    // The inside is a faint wash of the outline's colour: the default alpha of 0.7 becomes 0.105.
    // The path is kept for the dashed stroke.
    setColor(cr, withAlpha(color, color.a * 0.15));
    cairo_fill_preserve(cr);
    const double dashes[] = {line * 4, line * 2.5};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, line);
    setColor(cr, color);
    cairo_stroke(cr);
}

void drawTimer(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const Rgba color = entry.color("color", hex("#66bb6a"));
    const double thickness = shortSide(canvas) * 0.12;
    // Leaves one pixel around the ring's outer edge: a 100 pixel timer has a thickness of 12 and a
    // radius of 43, so it reaches 49 from the centre.
    const double r = shortSide(canvas) / 2 - thickness / 2 - 1;
    cairo_set_line_width(cr, thickness);
    circleAt(cr, w / 2, h / 2, r);
    setColor(cr, {0, 0, 0, 0.35});
    cairo_stroke(cr);
    // Clamping keeps the arc between nothing and one full turn. At zero it is skipped altogether,
    // because a round cap could leave a dot.
    const double share = std::clamp(entry.number("percent", 100), 0.0, 100.0) / 100;
    if (share > 0) {
        cairo_set_line_cap(cr, share < 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_new_sub_path(cr);
        // Starts at twelve o'clock and runs clockwise, as angles grow that way with y pointing
        // down; 25 percent ends at three o'clock.
        cairo_arc(cr, w / 2, h / 2, r, -M_PI / 2, -M_PI / 2 + share * 2 * M_PI);
        setColor(cr, color);
        cairo_stroke(cr);
    }
}

void drawPlain(const ArtEntry& entry, Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0, 0, canvas.width(), canvas.height(), entry.number("radius", 0));
    setColor(cr, entry.color("color", {1, 1, 1, 1}));
    cairo_fill(cr);
}

using Members = std::string_view;
// Each list holds the names its drawing function looks up, so a member added to one must be added
// to the other. The arrays last for the whole program, as the spans in the table below require.
constexpr Members panelMembers[] = {"color", "border", "radius", "title", "textColor"};
constexpr Members buttonMembers[] = {"color", "label", "state", "textColor", "radius", "fontSize"};
constexpr Members glowMembers[] = {"color", "shape"};
constexpr Members arrowMembers[] = {"color", "direction"};
constexpr Members badgeMembers[] = {"color", "label", "border", "textColor", "fontSize"};
constexpr Members coinMembers[] = {"color", "label", "textColor"};
constexpr Members chipMembers[] = {"color", "label", "textColor"};
constexpr Members avatarMembers[] = {"color", "figure", "border"};
constexpr Members backgroundMembers[] = {"style", "color", "color2"};
constexpr Members iconMembers[] = {"symbol", "color", "background", "fontSize"};
constexpr Members barMembers[] = {"part", "color", "radius"};
constexpr Members boxMembers[] = {"color", "radius"};
constexpr Members timerMembers[] = {"color", "percent"};
constexpr Members plainMembers[] = {"color", "radius"};

// Only the background is opaque, since it covers its whole canvas; the other kinds can leave parts
// see-through and need the alpha channel.
const ArtKind kinds[] = {
    {"panel", panelMembers, false, drawPanel},
    {"button", buttonMembers, false, drawButton},
    {"glow", glowMembers, false, drawGlow},
    {"arrow", arrowMembers, false, drawArrow},
    {"badge", badgeMembers, false, drawBadge},
    {"coin", coinMembers, false, drawCoin},
    {"chip", chipMembers, false, drawChip},
    {"avatar", avatarMembers, false, drawAvatar},
    {"background", backgroundMembers, true, drawBackground},
    {"icon", iconMembers, false, drawIcon},
    {"bar", barMembers, false, drawBar},
    {"box", boxMembers, false, drawBox},
    {"timer", timerMembers, false, drawTimer},
    {"plain", plainMembers, false, drawPlain},
};

} // namespace

std::span<const ArtKind> artKinds() { return kinds; }

// Matches the exact name, case included, and gives null for an unknown kind. The pointer is into
// the constant table, so it stays valid and must not be freed.
const ArtKind* findArtKind(std::string_view name) {
    for (const auto& kind : kinds)
        if (kind.name == name)
            return &kind;
    return nullptr;
}

} // namespace assets
