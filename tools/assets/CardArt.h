#pragma once

#include "GeneratedFiles.h"

#include <vector>

namespace assets {

// The faces the hand shows, "Cards/Graphics And Particles/Card1/01.png" to "52.png" (the normal
// set) and the same under "Card2/" (the big-face set, with large corner indices that stay legible
// when cards overlap in a fan), and the card back "Cards/Graphics And Particles/CardBack.png".
// Card numbers run 1-13 spades, 14-26 hearts, 27-39 diamonds, 40-52 clubs, ace low.
std::vector<GeneratedFile> cardImages();

inline constexpr int cardWidth = 120;
inline constexpr int cardHeight = 168;

} // namespace assets
