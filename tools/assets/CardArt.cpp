/*
 * Draws a 52-card deck in two styles plus one card back with cairo, and returns each image as PNG
 * bytes paired with a path. cardImages walks both sets and the numbers 1 to 52; face turns a
 * number into suit, rank and colour, then paints the base, the corner index and the centre in that
 * order. back puts its own pattern on the same base. Each image has a Canvas of its own, so no
 * drawing state passes from card to card.
 */
#include "CardArt.h"

#include "Canvas.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace assets {
namespace {

// Indexed by the suit that face computes, so the order must match the blocks of 13 in the card
// numbers.
constexpr std::array<const char*, 4> suitSymbols = {"♠", "♥", "♦", "♣"};
constexpr std::array<const char*, 13> rankTexts = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
const Rgba red{0.80, 0.09, 0.13, 1};
const Rgba black{0.11, 0.11, 0.12, 1};

void cardBase(cairo_t* cr, const Rgba& paper) {
    // The outline is 1.5 wide and centred on its path, so a path 0.75 in from the edge puts the
    // stroke's outer side on the card's border.
    roundedRect(cr, 0.75, 0.75, cardWidth - 1.5, cardHeight - 1.5, 9);
    setColor(cr, paper);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, {0.55, 0.57, 0.6, 1});
    cairo_stroke(cr);
}

// Rank over suit, centred on column `x`, from `top` down.
void cornerIndex(cairo_t* cr, const char* rank, const char* suit, double x, double top, double rankSize,
                 double suitSize, double columnWidth, const Rgba& color) {
    // Size 25 from top 9 gives a capital height of 18.25, so the rank is placed at y 18.125 and
    // the suit's space starts at 32.25. Only "10" has a second character, so it alone is
    // condensed.
    const double capHeight = rankSize * 0.73;
    drawText(cr, rank, x, top + capHeight / 2,
             {.size = rankSize, .color = color, .maxWidth = columnWidth, .condensed = rank[1] != '\0'});
    const double suitTop = top + capHeight + rankSize * 0.2;
    drawText(cr, suit, x, suitTop + suitSize * 0.4, {.size = suitSize, .color = color, .bold = false});
}

void courtPanel(cairo_t* cr, const char* rank, const char* suit, double x, double y, double w, double h,
                const Rgba& color, double letterSize) {
    roundedRect(cr, x, y, w, h, 6);
    setColor(cr, mix(color, {1, 1, 1, 1}, 0.88));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, mix(color, {1, 1, 1, 1}, 0.35));
    cairo_stroke(cr);
    drawText(cr, rank, x + w / 2, y + h * 0.38, {.size = letterSize, .color = color});
    drawText(cr, suit, x + w / 2, y + h * 0.76, {.size = letterSize * 0.62, .color = color, .bold = false});
}

std::string face(int number, bool big) {
    // Number 27 gives suit 26 / 13 = 2 and rank 26 % 13 + 1 = 1, the ace of diamonds. The tables
    // are indexed unchecked, so the number must lie in 1 to 52.
    const int suit = (number - 1) / 13;
    const int rank = (number - 1) % 13 + 1;
    const char* rankText = rankTexts[rank - 1];
    const char* suitText = suitSymbols[suit];
    const Rgba& color = suit == 1 || suit == 2 ? red : black;
    Canvas canvas(cardWidth, cardHeight, false);
    cairo_t* cr = canvas.cr();
    cardBase(cr, {0.99, 0.99, 0.98, 1});
    const bool court = rank > 10;

    if (!big) {
        cornerIndex(cr, rankText, suitText, 17, 9, 25, 24, 26, color);
        // Turns the second index half a circle about the card's centre: what was at (17, 9) lands
        // at (103, 159). The restore keeps the centre drawing upright.
        cairo_save(cr);
        cairo_translate(cr, cardWidth, cardHeight);
        cairo_rotate(cr, M_PI);
        cornerIndex(cr, rankText, suitText, 17, 9, 25, 24, 26, color);
        cairo_restore(cr);
        if (court)
            courtPanel(cr, rankText, suitText, 32, 30, 56, 108, color, 44);
        else
            drawText(cr, suitText, cardWidth / 2.0, cardHeight / 2.0,
                     {.size = rank == 1 ? 84.0 : 62.0, .color = color, .bold = false});
    } else {
        // Large index down the left edge, where it shows in a fanned hand; the suit large below right.
        cornerIndex(cr, rankText, suitText, 25, 8, 44, 44, 44, color);
        if (court)
            courtPanel(cr, rankText, suitText, 52, 82, 58, 78, color, 34);
        else
            drawText(cr, suitText, 82, 122, {.size = rank == 1 ? 72.0 : 58.0, .color = color, .bold = false});
    }
    return canvas.png();
}

std::string back() {
    Canvas canvas(cardWidth, cardHeight, false);
    cairo_t* cr = canvas.cr();
    cardBase(cr, {0.99, 0.99, 0.98, 1});
    const Rgba colour{0.64, 0.11, 0.15, 1};
    const double inset = 7;
    roundedRect(cr, inset, inset, cardWidth - 2 * inset, cardHeight - 2 * inset, 5);
    setColor(cr, colour);
    cairo_fill_preserve(cr);
    // The clip uses up the path kept by the fill and holds the lattice inside the red panel; the
    // restore lifts it before the frame is drawn.
    cairo_save(cr);
    cairo_clip(cr);
    // Diagonal lattice.
    cairo_set_line_width(cr, 1.2);
    setColor(cr, lighten(colour, 0.28));
    // Starts a card height left of the edge so the falling lines also cover the lower left: at d =
    // -168 the line ends at (0, 168).
    for (double d = -cardHeight; d < cardWidth + cardHeight; d += 12) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + cardHeight, cardHeight);
        cairo_move_to(cr, d, cardHeight);
        cairo_line_to(cr, d + cardHeight, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    roundedRect(cr, inset + 4, inset + 4, cardWidth - 2 * inset - 8, cardHeight - 2 * inset - 8, 4);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, {1, 1, 1, 0.85});
    cairo_stroke(cr);
    // Medallion.
    const double cx = cardWidth / 2.0, cy = cardHeight / 2.0, r = 26;
    cairo_move_to(cr, cx, cy - r * 1.3);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx, cy + r * 1.3);
    cairo_line_to(cr, cx - r, cy);
    cairo_close_path(cr);
    setColor(cr, darken(colour, 0.25));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, {1, 1, 1, 0.95});
    cairo_stroke(cr);
    drawText(cr, "♠", cx, cy, {.size = 30, .color = {1, 1, 1, 0.95}, .bold = false});
    return canvas.png();
}

} // namespace

std::vector<GeneratedFile> cardImages() {
    std::vector<GeneratedFile> files;
    for (const char* set : {"Card1", "Card2"})
        for (int number = 1; number <= 52; ++number) {
            char path[64];
            // The longest path has 41 characters, well within the buffer. The fifth character of
            // the set name, its digit, picks the big faces.
            std::snprintf(path, sizeof path, "Cards/Graphics And Particles/%s/%02d.png", set, number);
            files.push_back({path, face(number, set[4] == '2')});
        }
    files.push_back({"Cards/Graphics And Particles/CardBack.png", back()});
    return files;
}

} // namespace assets
