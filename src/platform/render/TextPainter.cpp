/*
 * Turns text into Pango layouts, caches them across frames and paints them with cairo. Measuring
 * and drawing both go through layoutFor, which builds a key from text, style and box and calls lay
 * only when that key is new. Colour and opacity are applied while painting and are not part of the
 * key, so a fade reuses one layout. A use marks its entry, and endFrame drops the entries left
 * unmarked since its previous call, so it belongs after a frame's drawing.
 */
#include "platform/render/TextPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace render {
namespace {

// Scene files name the phone's fonts ("fonts/Roboto-Bold.ttf", "Arial"); here every name maps
// to the DejaVu face closest in kind.
PangoFontDescription* fontFor(const std::string& name, float size) {
    std::string lower(name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of a non-ASCII name can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&lower](const char* word) { return lower.find(word) != std::string::npos; };
    PangoFontDescription* font = pango_font_description_new();
    // Mono is tested first and wins. "sans-serif" holds both words, so the extra test keeps it out
    // of DejaVu Serif. The static setter keeps the pointer without copying, which is fine for
    // string literals.
    pango_font_description_set_family_static(font, has("mono")                    ? "DejaVu Sans Mono"
                                                   : has("serif") && !has("sans") ? "DejaVu Serif"
                                                                                  : "DejaVu Sans");
    if (has("bold") || has("black") || has("heavy"))
        pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    if (has("italic") || has("oblique"))
        pango_font_description_set_style(font, PANGO_STYLE_OBLIQUE);
    float points = size >= 1 ? std::min(size, 1000.0f) : 1.0f; // NaN too
    // An absolute size ignores the font map's resolution: 12 becomes 12 * 1024 Pango units, which
    // is 12 units of cairo's user space. The caller owns the returned description and has to free
    // it.
    pango_font_description_set_absolute_size(font, points * PANGO_SCALE);
    return font;
}

} // namespace

TextPainter::TextPainter() {
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    // Outlines unhinted, so text keeps its shape under any scale or rotation.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    // The context keeps its own copy of the options, so they can go at once.
    cairo_font_options_destroy(options);
}

TextPainter::~TextPainter() {
    // The map holds plain pointers, so the reference taken by pango_layout_new has to be given
    // back by hand, here or in endFrame.
    for (auto& [key, entry] : layouts_)
        g_object_unref(entry.layout);
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

void TextPainter::lay(Layout& entry, const std::string& text, const Style& style, float fontSize,
                      float wrapWidth) {
    // layoutFor may call this several times for one entry while it tries sizes; the Pango object
    // is made once and then only reconfigured.
    if (!entry.layout)
        entry.layout = pango_layout_new(context_);
    PangoFontDescription* font = fontFor(style.fontName, fontSize);
    pango_layout_set_font_description(entry.layout, font);
    pango_font_description_free(font);
    pango_layout_set_alignment(entry.layout, style.centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    // The cap keeps the conversion to Pango units inside an int: 100000 * 1024 is about 102
    // million.
    wrapWidth = std::min(wrapWidth, 100000.0f);
    if (wrapWidth > 0) {
        // Rounded up, so that a box measured from the text itself never wraps it.
        pango_layout_set_width(entry.layout, static_cast<int>(std::ceil(wrapWidth * PANGO_SCALE)) + 1);
        pango_layout_set_wrap(entry.layout, PANGO_WRAP_WORD);
    }
    pango_layout_set_text(entry.layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(entry.layout, nullptr, &logical);
    // A wrapped layout spans its wrap width, more when a single word is longer.
    float right = static_cast<float>(logical.x + logical.width) / PANGO_SCALE;
    // Centred text starts at a positive x inside its wrap width: 40 wide in a width of 100 gives x
    // 30 and right edge 70, and the size is still 100. Without wrapping the text's own width
    // counts.
    entry.size = {wrapWidth > 0 ? std::max(wrapWidth, right)
                                : static_cast<float>(logical.width) / PANGO_SCALE,
                  static_cast<float>(logical.height) / PANGO_SCALE};
}

TextPainter::Layout& TextPainter::layoutFor(const std::string& text, const Style& style, engine::Size box) {
    // The numbers go in as raw bytes, so values that differ in the last bit get separate layouts.
    // The text comes last because its length varies.
    std::string key = style.fontName;
    for (float number : {style.fontSize, box.width, box.height}) {
        key += '\n';
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    }
    key += style.centred ? "\nc\n" : "\nl\n";
    key += text;
    // References to unordered_map elements survive rehashing, so the returned entry stays valid
    // until endFrame erases it.
    auto [found, added] = layouts_.try_emplace(std::move(key));
    Layout& entry = found->second;
    entry.used = true;
    if (!added)
        return entry;
    // Smaller sizes, a tenth at a time, until the text fits; what still does not is scaled down.
    constexpr float kSmallest = 6;
    float size = style.fontSize;
    lay(entry, text, style, size, box.width);
    while (box.height > 0 && size > kSmallest &&
           (entry.size.width > box.width + 0.5f || entry.size.height > box.height + 0.5f)) {
        // The floor ends the loop: from 6.5 a tenth less would be 5.85, so the last attempt is
        // made at 6.
        size = std::max(kSmallest, size * 0.9f);
        lay(entry, text, style, size, box.width);
    }
    return entry;
}

engine::Size TextPainter::measure(const std::string& text, const Style& style) {
    // A zero box means no wrapping and no smaller sizes.
    return layoutFor(text, style, engine::Size::ZERO).size;
}

void TextPainter::draw(cairo_t* cairo, const std::string& text, const Style& style, const engine::Rect& box,
                       float opacity) {
    // Written as negated comparisons so that a NaN size is refused as well.
    if (text.empty() || !(box.size.width > 0) || !(box.size.height > 0))
        return;
    // Labels wrap inside their box; a one-line field keeps to one line.
    Layout& entry = layoutFor(text, style, {style.centred ? box.size.width : 0, box.size.height});
    // Never above 1, so text is not enlarged. A layout 100 by 25 in a box 100 by 20 gives 0.8 and
    // is painted 80 by 20. An extent of zero divides to infinity and leaves the other terms to
    // decide.
    float fit = std::min({1.0f, box.size.width / entry.size.width, box.size.height / entry.size.height});
    cairo_save(cairo);
    cairo_rectangle(cairo, box.origin.x, box.origin.y, box.size.width, box.size.height);
    cairo_clip(cairo);
    // Pango lays out downwards from the top-left corner of the box.
    cairo_translate(cairo, box.origin.x, box.getMaxY());
    cairo_scale(cairo, 1, -1);
    float width = entry.size.width * fit;
    float height = entry.size.height * fit;
    // The y axis already points down here, so the vertical shift moves away from the top edge. In
    // the example above a centred label moves 10 to the right and 0 down.
    cairo_translate(cairo, style.centred ? (box.size.width - width) / 2 : 0, (box.size.height - height) / 2);
    cairo_scale(cairo, fit, fit);
    cairo_set_source_rgba(cairo, style.color.r / 255.0, style.color.g / 255.0, style.color.b / 255.0,
                          style.color.a / 255.0 * opacity);
    pango_cairo_show_layout(cairo, entry.layout);
    cairo_restore(cairo);
}

// An entry used before this call survives it with its mark cleared, and goes at the next call
// unless something measures or draws it in between.
void TextPainter::endFrame() {
    for (auto entry = layouts_.begin(); entry != layouts_.end();) {
        if (entry->second.used) {
            entry->second.used = false;
            ++entry;
            continue;
        }
        g_object_unref(entry->second.layout);
        entry = layouts_.erase(entry);
    }
}

} // namespace render
